/*
 * Feeds URLs to the static lookup and compares the unit pointers it returns. The first test shows
 * that the two documents have units of their own, which gives the second its meaning: equal
 * pointers then prove that the right document was found. In the table, an expected URL names the
 * document whose unit must come back, and an empty one means that the lookup must return null.
 */
#include <QtTest>

#include "app/UnitRegistry.h"

/// The lookup hands out a compiled document only for its own resource URL, after cleaning.
class UnitRegistryTest : public QObject
{
    Q_OBJECT

private slots:
    void documentsHaveDistinctUnits();
    void lookupCleansThePath_data();
    void lookupCleansThePath();
};

namespace {

const QString kMainUrl = QStringLiteral("qrc:/SkyvaneDroneSoftware/main.qml");
const QString kViewUrl = QStringLiteral("qrc:/SkyvaneDroneSoftware/flightscape/Flight3DView.qml");

} // namespace

void UnitRegistryTest::documentsHaveDistinctUnits()
{
    const auto *main = UnitRegistry::lookup(QUrl(kMainUrl));
    const auto *view = UnitRegistry::lookup(QUrl(kViewUrl));
    // A failed QVERIFY leaves the function, so the pointers are not dereferenced below when a
    // lookup returned null.
    QVERIFY(main);
    QVERIFY(view);
    QVERIFY(main->qmlData);
    QVERIFY(view->qmlData);
    QVERIFY(main->qmlData != view->qmlData);
}

void UnitRegistryTest::lookupCleansThePath_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected");

    QTest::newRow("exact") << QUrl(kMainUrl) << kMainUrl;
    QTest::newRow("component") << QUrl(kViewUrl) << kViewUrl;
    QTest::newRow("doubled slash") << QUrl("qrc:/SkyvaneDroneSoftware//main.qml") << kMainUrl;
    QTest::newRow("dot segment") << QUrl("qrc:/SkyvaneDroneSoftware/./main.qml") << kMainUrl;
    // The ".." removes "flightscape", leaving /SkyvaneDroneSoftware/main.qml.
    QTest::newRow("dot-dot segment")
        << QUrl("qrc:/SkyvaneDroneSoftware/flightscape/../main.qml") << kMainUrl;
    QTest::newRow("dot-dot into the component")
        << QUrl("qrc:/SkyvaneDroneSoftware/flightscape/Resources/../Flight3DView.qml") << kViewUrl;
    QTest::newRow("no leading slash") << QUrl("qrc:SkyvaneDroneSoftware/main.qml") << kMainUrl;
    QTest::newRow("empty authority") << QUrl("qrc:///SkyvaneDroneSoftware/main.qml") << kMainUrl;
    // %2E is an encoded dot, so the match has to be made on the decoded path.
    QTest::newRow("percent-encoded") << QUrl("qrc:/SkyvaneDroneSoftware/main%2Eqml") << kMainUrl;

    QTest::newRow("file scheme") << QUrl("file:///SkyvaneDroneSoftware/main.qml") << QString();
    // Same path as the window document, so only the absent scheme can make the lookup refuse it.
    QTest::newRow("no scheme") << QUrl("/SkyvaneDroneSoftware/main.qml") << QString();
    QTest::newRow("letter case") << QUrl("qrc:/skyvanedronesoftware/main.qml") << QString();
    QTest::newRow("file name case") << QUrl("qrc:/SkyvaneDroneSoftware/Main.qml") << QString();
    QTest::newRow("empty path") << QUrl("qrc:") << QString();
    QTest::newRow("root") << QUrl("qrc:/") << QString();
    // A file beside the component that is no document: sharing its folder must not be enough.
    QTest::newRow("pin picture") << QUrl("qrc:/SkyvaneDroneSoftware/flightscape/bluePinSymbol.png")
                                 << QString();
    // Here ".." removes the program's own folder and leaves /main.qml, which must not match by
    // file name alone.
    QTest::newRow("escaping the prefix")
        << QUrl("qrc:/SkyvaneDroneSoftware/../main.qml") << QString();
}

void UnitRegistryTest::lookupCleansThePath()
{
    QFETCH(QUrl, url);
    QFETCH(QString, expected);

    const auto *unit = UnitRegistry::lookup(url);
    if (expected.isEmpty()) {
        QVERIFY(!unit);
        return;
    }
    QVERIFY(unit);
    // Compares addresses, not contents: every spelling must lead to the very unit that the plain
    // URL gives.
    QCOMPARE(unit, UnitRegistry::lookup(QUrl(expected)));
}

QTEST_GUILESS_MAIN(UnitRegistryTest)
#include "UnitRegistryTest.moc"
