/*
 * Opens the compiled-in files by their resource paths and checks what the program would get from
 * them. Qt Test runs each check once per row of its _data slot, so a bad file fails under its own
 * row name. Storage is judged through QResource, while the picture and the fonts are also decoded,
 * which shows that their bytes are usable.
 */
#include <QtTest>

#include <QFontDatabase>
#include <QImage>
#include <QResource>

/// The bundle compiled into the program: the resource table's files, stored uncompressed,
/// the two empty document entries, the pin picture and fonts that report the Korvex names.
class ResourceBundleTest : public QObject
{
    Q_OBJECT

private slots:
    void filesAreStoredUncompressed_data();
    void filesAreStoredUncompressed();
    void documentEntriesAreEmpty_data();
    void documentEntriesAreEmpty();
    void pinPointsAtBottomCentre();
    void fontsReportKorvexFamilies_data();
    void fontsReportKorvexFamilies();
};

namespace {

const QString kRoot = QStringLiteral(":/SkyvaneDroneSoftware/");
// Must stay below kRoot: within one file such constants are initialised in order of definition,
// and this one reads kRoot.
const QString kFonts = kRoot + QStringLiteral("flightscape/Resources/Fonts/");

} // namespace

void ResourceBundleTest::filesAreStoredUncompressed_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("pin") << kRoot + "flightscape/bluePinSymbol.png";
    for (const char *face :
         {"Korvex-Black", "Korvex-Bold", "Korvex-Light", "Korvex-Medium", "KorvexCondensed-Black",
          "KorvexCondensed-Bold", "KorvexCondensed-Light", "KorvexCondensed-Medium",
          "KorvexCondensed-Regular"})
        QTest::newRow(face) << kFonts + face + ".otf";
}

void ResourceBundleTest::filesAreStoredUncompressed()
{
    QFETCH(QString, path);
    const QResource resource(path);
    QVERIFY2(resource.isValid(), qPrintable(path));
    // An entry without content would also report no compression, so the size is tested first.
    QVERIFY(resource.size() > 0);
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
}

void ResourceBundleTest::documentEntriesAreEmpty_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("window") << kRoot + "main.qml";
    QTest::newRow("component") << kRoot + "flightscape/Flight3DView.qml";
}

void ResourceBundleTest::documentEntriesAreEmpty()
{
    QFETCH(QString, path);
    const QResource resource(path);
    // A path that is not found reports size 0 too; only this check tells an empty entry from an
    // absent one.
    QVERIFY2(resource.isValid(), qPrintable(path));
    QCOMPARE(resource.size(), qint64(0));
}

void ResourceBundleTest::pinPointsAtBottomCentre()
{
    const QImage pin(kRoot + "flightscape/bluePinSymbol.png");
    // A picture that fails to decode has size 0x0 and stops here, before any pixel is read. With
    // columns 0 to 43 there is no single middle column, hence the test of both 21 and 22.
    QCOMPARE(pin.size(), QSize(44, 44));
    QVERIFY(pin.hasAlphaChannel());

    const auto alpha = [&pin](int x, int y) { return qAlpha(pin.pixel(x, y)); };
    // The point touches the bottom row at its centre and nowhere near the corners.
    QVERIFY(alpha(21, 43) > 0 || alpha(22, 43) > 0);
    QCOMPARE(alpha(0, 43), 0);
    QCOMPARE(alpha(43, 43), 0);
    // Columns 10 and 33 mirror each other (10 + 33 = 43), so one row above the bottom the point
    // must still be narrow on both sides.
    QCOMPARE(alpha(10, 42), 0);
    QCOMPARE(alpha(33, 42), 0);
    // The head is blue and opaque, wider than the point.
    const QColor head = pin.pixelColor(22, 24);
    QCOMPARE(head.alpha(), 255);
    QVERIFY(head.blue() > 2 * head.red() && head.blue() > head.green());
    // Column 33 is solid here at row 15 yet fully transparent at row 42, which proves that the
    // shape tapers.
    QVERIFY(alpha(11, 15) > 200 && alpha(33, 15) > 200);
}

void ResourceBundleTest::fontsReportKorvexFamilies_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("family");
    for (const char *face :
         {"Korvex-Black", "Korvex-Bold", "Korvex-Light", "Korvex-Medium", "KorvexCondensed-Black",
          "KorvexCondensed-Bold", "KorvexCondensed-Light", "KorvexCondensed-Medium",
          "KorvexCondensed-Regular"})
        QTest::newRow(face) << QString(face) + ".otf" << QString(face);
}

void ResourceBundleTest::fontsReportKorvexFamilies()
{
    QFETCH(QString, file);
    QFETCH(QString, family);
    const int id = QFontDatabase::addApplicationFont(kFonts + file);
    QVERIFY2(id >= 0, qPrintable(file));
    // The whole list is compared, so Korvex-Black.otf must report Korvex-Black alone: a family
    // shared between weights or a second name fails.
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{family});
}

QTEST_MAIN(ResourceBundleTest)
#include "ResourceBundleTest.moc"
