#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "MessageRecorder.h"
#include "data/BlueMarbleImageryProvider.h"

using namespace Globe;

namespace {

QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

/// A small JPEG whose frame header claims `width` x `height`: a few kB that would decode to
/// gigabytes.
QByteArray claimingSize(const QByteArray &picture, quint16 width, quint16 height)
{
    QByteArray bytes = picture;
    const int frame = bytes.indexOf("\xFF\xC0");
    if (frame < 0) {
        return QByteArray();
    }
    // Marker, length, precision, then height and width, big-endian.
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xff);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xff);
    return bytes;
}

} // namespace

/// The offline imagery: read off the GUI thread, refused before decoding when it is too large,
/// and logged with its path when it cannot be read.
class BlueMarbleImageryProviderTest : public QObject
{
    Q_OBJECT

private slots:
    void readsThePicture();
    void refusesWhatCannotBeRead_data();
    void refusesWhatCannotBeRead();
};

void BlueMarbleImageryProviderTest::readsThePicture()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bluemarble.jpg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpeg(64, 32));
    file.close();
    BlueMarbleImageryProvider provider(path);
    QSignalSpy loaded(&provider, &ImageryProvider::loaded);
    provider.load();
    QVERIFY(loaded.wait());
    QCOMPARE(provider.state(), ImageryProvider::State::Ready);
    QCOMPARE(provider.image().size(), QSize(64, 32));
}

void BlueMarbleImageryProviderTest::refusesWhatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 20000 x 20000 is 1.6 GB decoded; each limit alone refuses.
    QTest::newRow("20000 pixels a side") << claimingSize(jpeg(64, 32), 20000, 20000);
    QTest::newRow("wider than a texture") << claimingSize(jpeg(64, 32), 8193, 16);
    QTest::newRow("more pixels than the budget") << claimingSize(jpeg(64, 32), 8192, 4097);
    // The decoder itself would fill the missing third with grey.
    const QByteArray whole = jpeg(256, 128);
    QTest::newRow("cut short") << whole.left(whole.size() * 2 / 3);
    QTest::newRow("not a picture") << QByteArray("no picture");
    QTest::newRow("missing") << QByteArray();
}

void BlueMarbleImageryProviderTest::refusesWhatCannotBeRead()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("bluemarble.jpg");
    if (!bytes.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    MessageRecorder log;
    BlueMarbleImageryProvider provider(path);
    QSignalSpy loaded(&provider, &ImageryProvider::loaded);
    provider.load();
    QVERIFY(loaded.wait());
    QCOMPARE(provider.state(), ImageryProvider::State::Failed);
    QVERIFY(provider.image().isNull());
    QCOMPARE(log.countInCategory(QtWarningMsg, "globe.data", path), 1);
}

QTEST_GUILESS_MAIN(BlueMarbleImageryProviderTest)
#include "BlueMarbleImageryProviderTest.moc"
