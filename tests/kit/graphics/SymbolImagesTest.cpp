/*
 * Asks for symbol pictures at and beyond the size limit, and checks that the oversized ones give
 * an empty name and a single warning. Each row builds a marker, a text and a picture symbol, and
 * its kind selects which of them, or a place label, is requested. The request is made twice on the
 * same SymbolImages, since the second answer has to match the first without logging again. The
 * picture file comes from initTestCase, which runs once before all rows.
 */
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "Globe/PictureMarkerSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/TextSymbol.h"
#include "MessageRecorder.h"
#include "graphics/SymbolLayout.h"
#include "graphics/SymbolImages.h"

using namespace Globe;

/// Symbol pictures larger than can be drawn are refused before any is made, each logged once.
class SymbolImagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusesWhatCannotBeDrawn_data();
    void refusesWhatCannotBeDrawn();

private:
    // Removes the directory and the picture in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_picturePath;
};

void SymbolImagesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage pin(44, 40, QImage::Format_ARGB32);
    pin.fill(Qt::blue);
    m_picturePath = m_dir.filePath("pin.png");
    QVERIFY(pin.save(m_picturePath));
}

void SymbolImagesTest::refusesWhatCannotBeDrawn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("size");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("drawn");
    const int largest = SymbolLayout::kMaxPictureSidePx;
    // The limit itself is still allowed, and one pixel more is not.
    QTest::newRow("largest marker") << "marker" << float(largest) << 1.0 << true;
    QTest::newRow("marker a pixel larger") << "marker" << float(largest + 1) << 1.0 << false;
    // 576 MB if it were made.
    QTest::newRow("marker of 12000") << "marker" << 12000.0f << 1.0 << false;
    // The limit applies to device pixels: 1100 at a ratio of 2 needs 2200, though 1100 is drawn on
    // an ordinary screen only if it fits by itself.
    QTest::newRow("marker too large on a dense screen") << "marker" << 1100.0f << 2.0 << false;
    // Far beyond the range of int, so the size has to be checked before it is converted to one.
    QTest::newRow("largest float marker")
        << "marker" << std::numeric_limits<float>::max() << 1.0 << false;
    QTest::newRow("text of 3000") << "text" << 3000.0f << 1.0 << false;
    // An ordinary font size, but 2000 wide letters in a row. The width has to be limited as well
    // as the size.
    QTest::newRow("long text") << "long text" << 13.0f << 1.0 << false;
    QTest::newRow("picture of 3000") << "picture" << 3000.0f << 1.0 << false;
    // The size is 0 because placeLabel takes none. Its 300 letters alone make it too wide.
    QTest::newRow("long place name") << "place" << 0.0f << 1.0 << false;
}

void SymbolImagesTest::refusesWhatCannotBeDrawn()
{
    QFETCH(QString, kind);
    QFETCH(float, size);
    QFETCH(double, ratio);
    QFETCH(bool, drawn);
    SimpleMarkerSymbol marker(SimpleMarkerSymbolStyle::Circle, Qt::red, size);
    TextSymbol text(kind == "long text" ? QString(2000, QLatin1Char('W')) : QString("12"),
                    Qt::white, size, HorizontalAlignment::Center, VerticalAlignment::Middle);
    PictureMarkerSymbol picture(QUrl::fromLocalFile(m_picturePath));
    picture.setWidth(size);
    // Waits in the event loop until the image is there, so that an empty result below cannot come
    // from a picture that is still loading.
    QTRY_VERIFY(!picture.image().isNull());
    SymbolImages images;
    const std::function<QString()> make = [&] {
        if (kind == "marker") {
            return images.marker(marker, ratio);
        }
        if (kind == "picture") {
            return images.picture(picture, ratio);
        }
        if (kind == "place") {
            return images.placeLabel(QString(300, QLatin1Char('W')), true, ratio);
        }
        return images.text(text, SymbolLayout::footprint(text, QPointF()).size(), ratio);
    };
    // Starts recording after the symbols are set up, so just the two requests are counted.
    MessageRecorder log;
    const QString first = make();
    const QString second = make();
    QCOMPARE(first.isEmpty(), !drawn);
    QCOMPARE(second, first);
    // One warning for two requests: a refusal is remembered, so a symbol drawn in every frame does
    // not flood the log.
    QCOMPARE(log.countInCategory(QtWarningMsg, "globe.graphics", "drawn as nothing"),
             drawn ? 0 : 1);
    if (drawn) {
        // The picture is made in device pixels, so its width is the symbol size times the ratio.
        QCOMPARE(images.image(first).width(), int(size * ratio));
    }
}

QTEST_MAIN(SymbolImagesTest)
#include "SymbolImagesTest.moc"
