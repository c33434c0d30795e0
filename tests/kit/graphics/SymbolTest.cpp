/*
 * Checks the symbol classes on their own, without a view: how URLs become local paths, how a
 * picture arrives, how a text size becomes a font size, and how unusable numbers are turned away.
 * initTestCase() writes good and damaged pictures into m_dir, and the _data functions build URLs
 * to them. A picture symbol fills in two steps, its size in the constructor and its pixels later
 * with a changed signal, so the tests poll for the second step. A refused number leaves a setter's
 * old value or a constructor's 0 and logs a warning, which a MessageRecorder created beforehand
 * counts.
 */
#include <QtTest>

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <memory>

#include "Globe/ModelSceneSymbol.h"
#include "Globe/PictureMarkerSymbol.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/TextSymbol.h"
#include "MessageRecorder.h"

using namespace Globe;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// A BMP header alone, claiming a picture of `width` x `height` pixels.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, while BMP fields are little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    // For 20000 x 20000 this is 1,200,000,000, which fits 32 bits. Rows of 60000 bytes are a
    // multiple of 4 and need no padding.
    const quint32 pixelBytes = quint32(width) * 3u * quint32(height);
    // Written raw because the stream operator for a C string would put a length in front of the
    // two letters.
    out.writeRawData("BM", 2);
    // 54 is the 14-byte file header plus the 40-byte info header: where the pixels would start.
    // The size field counts pixels that are never written, so the file itself is 54 bytes long.
    out << quint32(54 + pixelBytes) << quint32(0) << quint32(54);
    out << quint32(40) << width << height << quint16(1) << quint16(24) << quint32(0) << pixelBytes
        << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    return bytes;
}

/// One symbol of each kind, with a setter and a getter for one of its numbers.
struct Number
{
    // Shared with the two functions below, which each capture a pointer to the concrete type; the
    // base pointer here is what a signal spy is attached to.
    std::shared_ptr<Symbol> symbol;
    std::function<void(float)> set;
    std::function<float()> get;
};

// Picks the symbol by the row's name. Within "marker" and "picture" the last return serves the
// size and the width, and a name that matches nothing gives the model's scale, so a new kind of
// number needs a branch of its own.
Number numberOf(const QString &name)
{
    if (name.startsWith("marker")) {
        auto marker =
            std::make_shared<SimpleMarkerSymbol>(SimpleMarkerSymbolStyle::Circle, Qt::red, 10.0f);
        if (name == "marker offset x") {
            return {marker, [marker](float v) { marker->setOffsetX(v); },
                    [marker] { return marker->offsetX(); }};
        }
        if (name == "marker offset y") {
            return {marker, [marker](float v) { marker->setOffsetY(v); },
                    [marker] { return marker->offsetY(); }};
        }
        return {marker, [marker](float v) { marker->setSize(v); },
                [marker] { return marker->size(); }};
    }
    if (name == "text size") {
        auto text = std::make_shared<TextSymbol>(
            "12", Qt::white, 10.0f, HorizontalAlignment::Center, VerticalAlignment::Middle);
        return {text, [text](float v) { text->setSize(v); }, [text] { return text->size(); }};
    }
    if (name == "line width") {
        auto line = std::make_shared<SimpleLineSymbol>(SimpleLineSymbolStyle::Solid, Qt::red, 2.0f);
        return {line, [line](float v) { line->setWidth(v); }, [line] { return line->width(); }};
    }
    if (name.startsWith("picture")) {
        auto picture = std::make_shared<PictureMarkerSymbol>(QUrl());
        // There is no file to take a size from, so both sides get a known starting value that a
        // refusal must leave alone.
        picture->setWidth(10.0f);
        picture->setHeight(10.0f);
        if (name == "picture height") {
            return {picture, [picture](float v) { picture->setHeight(v); },
                    [picture] { return picture->height(); }};
        }
        return {picture, [picture](float v) { picture->setWidth(v); },
                [picture] { return picture->width(); }};
    }
    auto model = std::make_shared<ModelSceneSymbol>(QUrl("model.obj"), 10.0f);
    return {model, [model](float v) { model->setScale(v); }, [model] { return model->scale(); }};
}

} // namespace

/// Symbols that read files: where their URLs point and what an unreadable picture gives; the
/// numbers they refuse.
class SymbolTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureReadFromLocalAddresses_data();
    void pictureReadFromLocalAddresses();
    void unreadablePictureIsLoggedAndEmpty_data();
    void unreadablePictureIsLoggedAndEmpty();
    void pictureSizeCanBeSet();
    void modelLocalPath_data();
    void modelLocalPath();
    void textFontFollowsSize_data();
    void textFontFollowsSize();
    void largePicturesAreHeldAtWhatCanBeDrawn();
    void refusesNumbersThatAreNoLengths_data();
    void refusesNumbersThatAreNoLengths();
    void constructorsRefuseNumbersThatAreNoLengths_data();
    void constructorsRefuseNumbersThatAreNoLengths();

private:
    // Deletes the folder and the files in it when the test object is destroyed, so the pictures
    // stay available to all the tests.
    QTemporaryDir m_dir;
    // Set by initTestCase(), which QTest runs before any _data function reads it.
    QString m_picturePath;
};

void SymbolTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage pin(44, 40, QImage::Format_ARGB32);
    pin.fill(QColor(30, 90, 220));
    // The space in the name makes the URL and path rows cover a character that URLs escape.
    m_picturePath = m_dir.filePath("pin symbol.png");
    QVERIFY(pin.save(m_picturePath));

    QFile broken(m_dir.filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");

    // Whole header, pixels cut short: only decoding finds out.
    QFile cut(m_dir.filePath("cut.png"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    QFile whole(m_picturePath);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    // A PNG starts with an 8-byte signature and a 25-byte header chunk that holds the size. 40
    // bytes keep those 33 and break off within the start of the next chunk.
    cut.write(whole.readAll().left(40));

    QFile bomb(m_dir.filePath("bomb.bmp"));
    QVERIFY(bomb.open(QIODevice::WriteOnly));
    bomb.write(bmpHeader(20000, 20000));
}

void SymbolTest::pictureReadFromLocalAddresses_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("file URL") << QUrl::fromLocalFile(m_picturePath);
    QTest::newRow("plain path") << QUrl(m_picturePath);
}

void SymbolTest::pictureReadFromLocalAddresses()
{
    QFETCH(QUrl, url);

    PictureMarkerSymbol symbol(url);
    // Attached after construction, so the single signal counted below is the arrival of the pixels
    // and not the size read by the constructor.
    QSignalSpy changed(&symbol, &Symbol::changed);
    QCOMPARE(symbol.url(), url);
    // The size comes from the header at once, the pixels later from a worker thread.
    QCOMPARE(symbol.width(), 44.0f);
    QCOMPARE(symbol.height(), 40.0f);
    QCOMPARE(symbol.kind(), Symbol::Kind::PictureMarker);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(symbol.image().size(), QSize(44, 40));
}

void SymbolTest::unreadablePictureIsLoggedAndEmpty_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("missing file") << QUrl::fromLocalFile(m_dir.filePath("missing.png"));
    QTest::newRow("not a picture") << QUrl::fromLocalFile(m_dir.filePath("broken.png"));
    QTest::newRow("missing resource") << QUrl("qrc:/nowhere/pin.png");
    QTest::newRow("network") << QUrl("https://example.com/pin.png");
    QTest::newRow("cut short") << QUrl::fromLocalFile(m_dir.filePath("cut.png"));
    // 1.2 GB once decoded: refused by its header, never decoded.
    QTest::newRow("20000 pixels a side") << QUrl::fromLocalFile(m_dir.filePath("bomb.bmp"));
}

void SymbolTest::unreadablePictureIsLoggedAndEmpty()
{
    QFETCH(QUrl, url);

    // The message must appear or the test fails. The URL is escaped because its dots would
    // otherwise match any character. This and the recorder are in place before the symbol exists,
    // since the constructor may already log.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("cannot read the picture at \"" +
                                            QRegularExpression::escape(url.toString()) + "\""));
    MessageRecorder log;
    PictureMarkerSymbol symbol(url);
    QTRY_COMPARE(log.countInCategory(QtWarningMsg, "globe.graphics", "cannot read"), 1);
    QVERIFY(symbol.image().isNull());
    // The header of cut.png is whole and gives a size before decoding fails, so a zero size is not
    // demanded of it.
    if (!url.toString().endsWith("cut.png")) {
        QCOMPARE(symbol.width(), 0.0f);
        QCOMPARE(symbol.height(), 0.0f);
    }
}

void SymbolTest::pictureSizeCanBeSet()
{
    PictureMarkerSymbol symbol(QUrl::fromLocalFile(m_picturePath));
    QSignalSpy changed(&symbol, &Symbol::changed);
    QTRY_COMPARE(changed.count(), 1);
    // Drops the signal of the picture's arrival, so that only the setters below are counted.
    changed.clear();
    symbol.setWidth(36.0f);
    symbol.setHeight(36.0f);
    symbol.setOffsetX(25.5f);
    symbol.setOffsetY(-5.0f);
    symbol.setHeight(36.0f);
    // Five setter calls but four signals: the second setHeight(36) changes nothing and must stay
    // silent.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(symbol.width(), 36.0f);
    QCOMPARE(symbol.offsetY(), -5.0f);
    // The drawn size is separate from the pixels: setting 36 x 36 does not rescale the 44 x 40
    // image.
    QCOMPARE(symbol.image().size(), QSize(44, 40));
}

void SymbolTest::modelLocalPath_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("path");

    QTest::newRow("file URL") << QUrl("file:///opt/skyvane/airframe0.obj")
                              << "/opt/skyvane/airframe0.obj";
    QTest::newRow("file URL, escaped")
        << QUrl("file:///opt/sky%20vane/a.obj") << "/opt/sky vane/a.obj";
    QTest::newRow("resource") << QUrl("qrc:/models/airframe0.obj") << ":/models/airframe0.obj";
    // Three slashes only add an empty authority, so the path is the same as in the row before.
    QTest::newRow("resource, three slashes")
        << QUrl("qrc:///models/airframe0.obj") << ":/models/airframe0.obj";
    QTest::newRow("relative path") << QUrl("airframe0.obj") << "airframe0.obj";
    QTest::newRow("absolute path")
        << QUrl("/usr/share/x/airframe0.obj") << "/usr/share/x/airframe0.obj";
    // QUrl takes the drive letter for a scheme, so the path alone would lose it; the local path
    // has to have it back.
    QTest::newRow("drive letter") << QUrl("C:/models/airframe0.obj") << "C:/models/airframe0.obj";
    // An address that is not local gives an empty path, as does an empty URL.
    QTest::newRow("network") << QUrl("https://example.com/a.obj") << QString();
    QTest::newRow("empty") << QUrl() << QString();
}

void SymbolTest::modelLocalPath()
{
    QFETCH(QUrl, url);
    QFETCH(QString, path);

    ModelSceneSymbol symbol(url, 1.0f);
    QCOMPARE(symbol.localPath(), path);
    QCOMPARE(symbol.url(), url);
    QCOMPARE(symbol.kind(), Symbol::Kind::Model);
}

void SymbolTest::textFontFollowsSize_data()
{
    QTest::addColumn<float>("size");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("whole") << 20.0f << 20;
    QTest::newRow("rounded down") << 12.4f << 12;
    QTest::newRow("rounded up") << 12.5f << 13;
    // A font needs a pixel size of at least 1, so 0 is raised to 1 rather than passed on.
    QTest::newRow("too small") << 0.0f << 1;
    // Taller than any picture that can be drawn; the largest float would not round to an int.
    QTest::newRow("larger than can be drawn") << 3000.0f << TextSymbol::kMaxFontPx;
    QTest::newRow("largest") << std::numeric_limits<float>::max() << TextSymbol::kMaxFontPx;
}

void SymbolTest::textFontFollowsSize()
{
    QFETCH(float, size);
    QFETCH(int, pixelSize);

    TextSymbol symbol("12", Qt::white, size, HorizontalAlignment::Center,
                      VerticalAlignment::Middle);
    QCOMPARE(symbol.font().pixelSize(), pixelSize);
    QCOMPARE(symbol.font().family(), QFont().family());
}

void SymbolTest::largePicturesAreHeldAtWhatCanBeDrawn()
{
    QImage wide(2100, 10, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    const QString path = m_dir.filePath("wide.png");
    QVERIFY(wide.save(path));
    PictureMarkerSymbol symbol(QUrl::fromLocalFile(path));
    // The size reported is still the file's own 2100; only the pixels that are kept get reduced,
    // to 2047 across.
    QCOMPARE(symbol.width(), 2100.0f);
    QTRY_VERIFY(!symbol.image().isNull());
    QCOMPARE(symbol.image().width(), 2047);
}

void SymbolTest::refusesNumbersThatAreNoLengths_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<float>("value");
    // Six lengths with three bad values each. The offsets have their own loop without a negative
    // row, because a negative offset is valid: it moves the symbol the other way.
    for (const char *number : {"marker size", "text size", "line width", "picture width",
                               "picture height", "model scale"}) {
        QTest::addRow("%s not a number", number) << QString(number) << kNaN;
        QTest::addRow("%s infinite", number) << QString(number) << kInf;
        QTest::addRow("%s negative", number) << QString(number) << -1.0f;
    }
    for (const char *number : {"marker offset x", "marker offset y"}) {
        QTest::addRow("%s not a number", number) << QString(number) << kNaN;
        QTest::addRow("%s infinite", number) << QString(number) << -kInf;
    }
}

void SymbolTest::refusesNumbersThatAreNoLengths()
{
    QFETCH(QString, number);
    QFETCH(float, value);
    MessageRecorder log;
    const Number n = numberOf(number);
    const float before = n.get();
    // Attached after numberOf() has finished, so the setters it calls to prepare a picture are not
    // counted.
    QSignalSpy changed(n.symbol.get(), &Symbol::changed);
    n.set(value);
    QCOMPARE(n.get(), before);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(log.countInCategory(QtWarningMsg, "globe.graphics", "refused"), 1);
    // A usable value still goes in.
    n.set(4.0f);
    QCOMPARE(n.get(), 4.0f);
    // 4 differs from the 10 and 2 that numberOf() starts its lengths with, so the setter sees a
    // change and signals once.
    QCOMPARE(changed.count(), 1);
}

void SymbolTest::constructorsRefuseNumbersThatAreNoLengths_data()
{
    QTest::addColumn<float>("value");
    QTest::newRow("not a number") << kNaN;
    QTest::newRow("infinite") << kInf;
    QTest::newRow("negative") << -2.0f;
}

void SymbolTest::constructorsRefuseNumbersThatAreNoLengths()
{
    QFETCH(float, value);
    MessageRecorder log;
    const SimpleMarkerSymbol marker(SimpleMarkerSymbolStyle::Circle, Qt::red, value);
    const TextSymbol text("12", Qt::white, value, HorizontalAlignment::Center,
                          VerticalAlignment::Middle);
    const SimpleLineSymbol line(SimpleLineSymbolStyle::Solid, Qt::red, value);
    const ModelSceneSymbol model(QUrl("model.obj"), value);
    // A constructor has no earlier value to fall back on, so a refused number becomes 0.
    QCOMPARE(marker.size(), 0.0f);
    QCOMPARE(text.size(), 0.0f);
    QCOMPARE(line.width(), 0.0f);
    QCOMPARE(model.scale(), 0.0f);
    // One warning for each of the four symbols. PictureMarkerSymbol is absent because it is built
    // from a URL, with no number to refuse.
    QCOMPARE(log.countInCategory(QtWarningMsg, "globe.graphics", "refused"), 4);
}

// The default font family comes from the GUI application, so a guiless main would not do here.
QTEST_MAIN(SymbolTest)
#include "SymbolTest.moc"
