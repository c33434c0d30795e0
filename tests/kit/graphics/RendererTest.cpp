/*
 * Checks how a renderer turns an expression such as "[heading]" into an angle read from a
 * graphic's attributes. One table covers the parsing of the name out of the brackets, the other
 * the whole path from expression through attribute lookup to a number. Whatever cannot be resolved
 * gives an angle of 0 and no error, so drawing code always has a number to use.
 */
#include <QtTest>

#include "Globe/Graphic.h"
#include "Globe/Point.h"
#include "Globe/SimpleRenderer.h"

using namespace Globe;

/// The renderer's attribute expressions, as the airframe's heading uses them.
class RendererTest : public QObject
{
    Q_OBJECT

private slots:
    void attributeNameOf_data();
    void attributeNameOf();
    void angles_data();
    void angles();
    void settingPropertiesNotifies();
};

void RendererTest::attributeNameOf_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "[heading]"
                           << "heading";
    // The parser keeps the case. Matching in any case is left to the attribute lookup.
    QTest::newRow("case kept") << "[Heading]"
                               << "Heading";
    // Spaces are dropped both outside and inside the brackets.
    QTest::newRow("spaces") << " [ pitch ] "
                            << "pitch";
    QTest::newRow("no brackets") << "heading" << QString();
    QTest::newRow("empty brackets") << "[]" << QString();
    QTest::newRow("open only") << "[roll" << QString();
    // A bracket within the name spoils the whole expression. The parser does not settle for "a" or
    // "a]b".
    QTest::newRow("nested") << "[a]b]" << QString();
    QTest::newRow("empty") << QString() << QString();
}

void RendererTest::attributeNameOf()
{
    QFETCH(QString, expression);
    QFETCH(QString, name);
    QCOMPARE(Renderer::attributeNameOf(expression), name);
}

void RendererTest::angles_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("angle");

    QTest::newRow("float") << "[heading]"
                           << "heading" << QVariant(90.0f) << 90.0;
    QTest::newRow("expression capitalised") << "[Heading]"
                                            << "heading" << QVariant(45.5) << 45.5;
    // Negative angles come through as they are and are not brought into the range 0 to 360.
    QTest::newRow("attribute capitalised") << "[heading]"
                                           << "HEADING" << QVariant(-30) << -30.0;
    // Text that reads as a number is converted, while "north" below cannot be and gives 0.
    QTest::newRow("numeric text") << "[heading]"
                                  << "heading" << QVariant("12.5") << 12.5;
    QTest::newRow("missing attribute") << "[pitch]"
                                       << "heading" << QVariant(90.0) << 0.0;
    QTest::newRow("not a number") << "[heading]"
                                  << "heading" << QVariant("north") << 0.0;
    // NaN is a valid double and passes the conversion, so it needs its own check to end up as 0.
    QTest::newRow("NaN") << "[heading]"
                         << "heading" << QVariant(qQNaN()) << 0.0;
    QTest::newRow("no expression") << QString() << "heading" << QVariant(90.0) << 0.0;
    // Without brackets the text is not an expression, even though an attribute of that very name
    // exists.
    QTest::newRow("bare name") << "heading"
                               << "heading" << QVariant(90.0) << 0.0;
}

void RendererTest::angles()
{
    QFETCH(QString, expression);
    QFETCH(QString, attribute);
    QFETCH(QVariant, value);
    QFETCH(double, angle);

    Graphic graphic(Point(0.0, 0.0, 0.0));
    graphic.attributes()->insertAttribute(attribute, value);
    SimpleRenderer renderer;
    RendererSceneProperties properties;
    // The same expression goes into all three properties, so one row tests heading, pitch and roll
    // alike.
    properties.setHeadingExpression(expression);
    properties.setPitchExpression(expression);
    properties.setRollExpression(expression);
    renderer.setSceneProperties(properties);

    QCOMPARE(renderer.headingFor(&graphic), angle);
    QCOMPARE(renderer.pitchFor(&graphic), angle);
    QCOMPARE(renderer.rollFor(&graphic), angle);
}

void RendererTest::settingPropertiesNotifies()
{
    SimpleRenderer renderer;
    QSignalSpy changed(&renderer, &Renderer::changed);
    // Works on a copy, so nothing changes or is emitted until the properties are set back.
    RendererSceneProperties properties = renderer.sceneProperties();
    properties.setHeadingExpression(QString("[%1]").arg("heading"));
    renderer.setSceneProperties(properties);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(renderer.sceneProperties().headingExpression(), QString("[heading]"));
    // A null graphic is accepted and gives 0, although an expression is set.
    QCOMPARE(renderer.headingFor(nullptr), 0.0);
}

QTEST_GUILESS_MAIN(RendererTest)
#include "RendererTest.moc"
