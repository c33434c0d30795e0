/*
 * Checks the geometry of screen-facing symbols: the anchor, which is the projected point moved by
 * the offsets, the box around it and the distance from a pixel to the symbol. The tests place
 * symbols at one fixed projected point and compare the layout with numbers worked out by hand, or
 * with the metrics of the symbol's own font where text is involved. Symbol offsets count upwards
 * while screen y grows downwards, so the sign of y flips between the two.
 */
#include <QtTest>

#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

#include "Globe/PictureMarkerSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/TextSymbol.h"
#include "graphics/SymbolLayout.h"

using namespace Globe;

// QFETCH and addColumn need these types known to QVariant. The macro has to stand at global scope,
// outside any namespace, and before the first use.
Q_DECLARE_METATYPE(Globe::HorizontalAlignment)
Q_DECLARE_METATYPE(Globe::VerticalAlignment)
Q_DECLARE_METATYPE(Globe::SimpleMarkerSymbolStyle)

namespace {

const QPointF kProjected(200.0, 150.0);

// An absolute tolerance, because sums of font metrics carry rounding errors and several expected
// distances are 0, where the relative comparison of QCOMPARE does not help.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

/// Where screen-facing symbols lie on screen: drawing and picking both rely on it.
class SymbolLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void anchorFollowsOffsets_data();
    void anchorFollowsOffsets();
    void markerAndPictureCentredOnAnchor();
    void textPlacedByAlignments_data();
    void textPlacedByAlignments();
    void textBackgroundPads();
    void textBoxFollowsTextChanges();
    void distance_data();
    void distance();
};

void SymbolLayoutTest::anchorFollowsOffsets_data()
{
    QTest::addColumn<float>("offsetX");
    QTest::addColumn<float>("offsetY");
    QTest::addColumn<QPointF>("anchor");

    QTest::newRow("none") << 0.0f << 0.0f << kProjected;
    QTest::newRow("right") << 20.0f << 0.0f << kProjected + QPointF(20.0, 0.0);
    QTest::newRow("up is screen minus") << 0.0f << 10.0f << kProjected + QPointF(0.0, -10.0);
    // From (200, 150) to (225.5, 155): an offset of -5 moves the symbol down, which adds 5 to y.
    QTest::newRow("pin: right and down") << 25.5f << -5.0f << kProjected + QPointF(25.5, 5.0);
}

void SymbolLayoutTest::anchorFollowsOffsets()
{
    QFETCH(float, offsetX);
    QFETCH(float, offsetY);
    QFETCH(QPointF, anchor);

    SimpleMarkerSymbol marker(SimpleMarkerSymbolStyle::Square, Qt::red, 20.0f);
    marker.setOffsetX(offsetX);
    marker.setOffsetY(offsetY);
    QCOMPARE(SymbolLayout::anchor(marker, kProjected), anchor);
    // The box has to move with the anchor, or the symbol would be drawn away from its computed
    // position.
    QCOMPARE(SymbolLayout::footprint(marker, kProjected).center(), anchor);
}

void SymbolLayoutTest::markerAndPictureCentredOnAnchor()
{
    SimpleMarkerSymbol marker(SimpleMarkerSymbolStyle::Circle, Qt::red, 20.0f);
    // Half of 20 is 10, so the box starts at (200 - 10, 150 - 10).
    QCOMPARE(SymbolLayout::footprint(marker, kProjected), QRectF(190.0, 140.0, 20.0, 20.0));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QImage(44, 44, QImage::Format_ARGB32).save(dir.filePath("pin.png")));
    PictureMarkerSymbol picture(QUrl::fromLocalFile(dir.filePath("pin.png")));
    // With no width or height set, the box takes the 44 by 44 pixels of the image, so it starts 22
    // to the left of and 22 above the point.
    QCOMPARE(SymbolLayout::footprint(picture, kProjected), QRectF(178.0, 128.0, 44.0, 44.0));
    picture.setWidth(36.0f);
    picture.setHeight(30.0f);
    picture.setOffsetX(25.5f);
    picture.setOffsetY(-5.0f);
    // The anchor is (225.5, 155). Taking off half of 36 and half of 30 gives the corner (207.5,
    // 140).
    QCOMPARE(SymbolLayout::footprint(picture, kProjected), QRectF(207.5, 140.0, 36.0, 30.0));
}

void SymbolLayoutTest::textPlacedByAlignments_data()
{
    QTest::addColumn<HorizontalAlignment>("horizontal");
    QTest::addColumn<VerticalAlignment>("vertical");

    const QList<QPair<const char *, HorizontalAlignment>> horizontals = {
        {"left", HorizontalAlignment::Left},
        {"right", HorizontalAlignment::Right},
        {"center", HorizontalAlignment::Center},
        {"justify", HorizontalAlignment::Justify}};
    const QList<QPair<const char *, VerticalAlignment>> verticals = {
        {"top", VerticalAlignment::Top},
        {"bottom", VerticalAlignment::Bottom},
        {"middle", VerticalAlignment::Middle},
        {"baseline", VerticalAlignment::Baseline}};
    // Four by four gives 16 rows, each named after its pair, such as "left top".
    for (const auto &h : horizontals) {
        for (const auto &v : verticals) {
            QTest::addRow("%s %s", h.first, v.first) << h.second << v.second;
        }
    }
}

void SymbolLayoutTest::textPlacedByAlignments()
{
    QFETCH(HorizontalAlignment, horizontal);
    QFETCH(VerticalAlignment, vertical);

    TextSymbol text("123.4 [m]", Qt::white, 20.0f, horizontal, vertical);
    text.setOffsetX(40.0f);
    // Alignments are measured from the anchor, which the offset of 40 has moved to x = 240, and
    // not from the projected point.
    const QPointF anchor = SymbolLayout::anchor(text, kProjected);
    const QRectF box = SymbolLayout::footprint(text, kProjected);
    const QFontMetricsF metrics(text.font());

    QVERIFY(near(box.width(), metrics.horizontalAdvance(text.text())));
    // Ascent plus descent of one line, with no line spacing added.
    QVERIFY(near(box.height(), metrics.ascent() + metrics.descent()));
    // With a box of no width, left, right and centre would coincide and the checks below would
    // prove nothing.
    QVERIFY(box.width() > 20.0);

    switch (horizontal) {
    case HorizontalAlignment::Left:
        QVERIFY(near(box.left(), anchor.x()));
        break;
    case HorizontalAlignment::Right:
        QVERIFY(near(box.right(), anchor.x()));
        break;
    case HorizontalAlignment::Center:
    // Justify has no meaning of its own for a single line here and is placed like Center.
    case HorizontalAlignment::Justify:
        QVERIFY(near(box.center().x(), anchor.x()));
        break;
    }
    switch (vertical) {
    case VerticalAlignment::Top:
        QVERIFY(near(box.top(), anchor.y()));
        break;
    case VerticalAlignment::Bottom:
        QVERIFY(near(box.bottom(), anchor.y()));
        break;
    case VerticalAlignment::Middle:
        QVERIFY(near(box.center().y(), anchor.y()));
        break;
    case VerticalAlignment::Baseline:
        // The baseline lies one ascent below the top of the box, so the descent hangs below the
        // anchor.
        QVERIFY(near(box.top() + metrics.ascent(), anchor.y()));
        break;
    }
}

void SymbolLayoutTest::textBackgroundPads()
{
    TextSymbol text("7", Qt::white, 20.0f, HorizontalAlignment::Center, VerticalAlignment::Middle);
    const QRectF plain = SymbolLayout::footprint(text, kProjected);
    text.setBackgroundColor(Qt::black);
    // A background adds 2 pixels on every side. The box grows by 4 in each direction and its
    // centre stays where it was.
    QCOMPARE(SymbolLayout::footprint(text, kProjected), plain.adjusted(-2.0, -2.0, 2.0, 2.0));
}

void SymbolLayoutTest::textBoxFollowsTextChanges()
{
    TextSymbol text("1", Qt::white, 20.0f, HorizontalAlignment::Left, VerticalAlignment::Top);
    const QRectF one = SymbolLayout::footprint(text, kProjected);
    text.setText("1000");
    const QRectF thousand = SymbolLayout::footprint(text, kProjected);
    // Four digits against one. The factor is 3 and not 4 because digits may differ in width.
    QVERIFY(thousand.width() > 3.0 * one.width());
    text.setSize(40.0f);
    // Doubling the font size should about double the height. The factor of 1.5 leaves room for
    // rounding in the font metrics.
    QVERIFY(SymbolLayout::footprint(text, kProjected).height() > 1.5 * thousand.height());
}

void SymbolLayoutTest::distance_data()
{
    QTest::addColumn<SimpleMarkerSymbolStyle>("style");
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<double>("distance");

    // A 20 px marker centred on kProjected.
    const auto circle = SimpleMarkerSymbolStyle::Circle;
    const auto square = SimpleMarkerSymbolStyle::Square;
    QTest::newRow("circle, centre") << circle << kProjected << 0.0;
    QTest::newRow("circle, inside") << circle << kProjected + QPointF(9.0, 0.0) << 0.0;
    // 15 from the centre less the radius of 10 leaves 5. Inside the shape the distance is 0, never
    // negative.
    QTest::newRow("circle, outside") << circle << kProjected + QPointF(15.0, 0.0) << 5.0;
    // The pixel lies in the marker's box but outside the circle: about 12.73 - 10 = 2.73. This
    // tells a true circle test from a box test.
    QTest::newRow("circle, square's corner")
        << circle << kProjected + QPointF(9.0, 9.0) << std::hypot(9.0, 9.0) - 10.0;
    QTest::newRow("square, corner inside") << square << kProjected + QPointF(9.0, 9.0) << 0.0;
    QTest::newRow("square, beside") << square << kProjected + QPointF(0.0, -15.0) << 5.0;
    // Beyond the corner by 13 - 10 = 3 across and 14 - 10 = 4 down, so the distance is the
    // hypotenuse, 5.
    QTest::newRow("square, diagonal") << square << kProjected + QPointF(13.0, 14.0) << 5.0;
    // The same pixel is 2.73 away from a circle. A cross is hit anywhere in its square, even
    // between its arms.
    QTest::newRow("cross is its square")
        << SimpleMarkerSymbolStyle::Cross << kProjected + QPointF(9.0, 9.0) << 0.0;
}

void SymbolLayoutTest::distance()
{
    QFETCH(SimpleMarkerSymbolStyle, style);
    QFETCH(QPointF, pixel);
    QFETCH(double, distance);

    SimpleMarkerSymbol marker(style, Qt::red, 20.0f);
    QVERIFY2(near(SymbolLayout::distanceTo(marker, kProjected, pixel), distance),
             qPrintable(QString::number(SymbolLayout::distanceTo(marker, kProjected, pixel))));

    // Offsets move what is hit together with what is drawn.
    marker.setOffsetX(30.0f);
    marker.setOffsetY(10.0f);
    // The pixel moves with the marker, with y negated for the screen, so the distance must not
    // change.
    const QPointF moved = pixel + QPointF(30.0, -10.0);
    QVERIFY(near(SymbolLayout::distanceTo(marker, kProjected, moved), distance));
}

// Measuring text needs a GUI application for the fonts, so the guiless main would not do here.
QTEST_MAIN(SymbolLayoutTest)
#include "SymbolLayoutTest.moc"
