#include <QtTest>

#include <QImage>
#include <QTemporaryDir>

#include "Globe/ModelSceneSymbol.h"
#include "Globe/PictureMarkerSymbol.h"
#include "Globe/TextSymbol.h"

using namespace Globe;

/// Symbols that read files: where their URLs point and what an unreadable picture gives.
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

private:
    QTemporaryDir m_dir;
    QString m_picturePath;
};

void SymbolTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage pin(44, 40, QImage::Format_ARGB32);
    pin.fill(QColor(30, 90, 220));
    m_picturePath = m_dir.filePath("pin symbol.png");
    QVERIFY(pin.save(m_picturePath));

    QFile broken(m_dir.filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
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
    QCOMPARE(symbol.url(), url);
    QCOMPARE(symbol.image().size(), QSize(44, 40));
    QCOMPARE(symbol.width(), 44.0f);
    QCOMPARE(symbol.height(), 40.0f);
    QCOMPARE(symbol.kind(), Symbol::Kind::PictureMarker);
}

void SymbolTest::unreadablePictureIsLoggedAndEmpty_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("missing file") << QUrl::fromLocalFile(m_dir.filePath("missing.png"));
    QTest::newRow("not a picture") << QUrl::fromLocalFile(m_dir.filePath("broken.png"));
    QTest::newRow("missing resource") << QUrl("qrc:/nowhere/pin.png");
    QTest::newRow("network") << QUrl("https://example.com/pin.png");
}

void SymbolTest::unreadablePictureIsLoggedAndEmpty()
{
    QFETCH(QUrl, url);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("cannot read the picture at \"" +
                                            QRegularExpression::escape(url.toString()) + "\""));
    PictureMarkerSymbol symbol(url);
    QVERIFY(symbol.image().isNull());
    QCOMPARE(symbol.width(), 0.0f);
    QCOMPARE(symbol.height(), 0.0f);
}

void SymbolTest::pictureSizeCanBeSet()
{
    PictureMarkerSymbol symbol(QUrl::fromLocalFile(m_picturePath));
    QSignalSpy changed(&symbol, &Symbol::changed);
    symbol.setWidth(36.0f);
    symbol.setHeight(36.0f);
    symbol.setOffsetX(25.5f);
    symbol.setOffsetY(-5.0f);
    symbol.setHeight(36.0f);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(symbol.width(), 36.0f);
    QCOMPARE(symbol.offsetY(), -5.0f);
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
    QTest::newRow("resource, three slashes")
        << QUrl("qrc:///models/airframe0.obj") << ":/models/airframe0.obj";
    QTest::newRow("relative path") << QUrl("airframe0.obj") << "airframe0.obj";
    QTest::newRow("absolute path")
        << QUrl("/usr/share/x/airframe0.obj") << "/usr/share/x/airframe0.obj";
    QTest::newRow("drive letter") << QUrl("C:/models/airframe0.obj") << "C:/models/airframe0.obj";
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
    QTest::newRow("too small") << 0.0f << 1;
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

QTEST_MAIN(SymbolTest)
#include "SymbolTest.moc"
