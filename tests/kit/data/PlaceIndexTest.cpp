/*
 * Checks how PlaceIndex reads a place cache, mostly from bytes built in memory: placeCache()
 * writes them and readBytes() passes them to PlaceIndex::read(). The last test loads the installed
 * file in the background instead, and is skipped without it. Where a warning is expected,
 * ignoreMessage() has to come before the read, and the test fails if the message never arrives.
 */
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

#include "data/MapDataFolder.h"
#include "data/PlaceIndex.h"
#include "geometry/Geodesy.h"

using namespace Globe;

namespace {

struct Record
{
    QString name;
    double longitude;
    double latitude;
    qint64 population;
};

// A header of magic and version, then records up to the end of the data with no count. The
// defaults are the values the reader accepts; the refusal tests change one at a time.
QByteArray placeCache(const QVector<Record> &records, quint32 magic = 0x31415926,
                      qint32 version = 13)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << magic << version;
    for (const Record &r : records) {
        // The stream carries no field names, so order and types are the format, and fields no test
        // looks at still have to be written. Angles are stored in radians: -122.33 degrees becomes
        // about -2.135.
        stream << r.name << r.longitude * kDegToRad << r.latitude * kDegToRad << 16.0
               << QString("PPLA") << QString() << QString("US") << QString() << -1.0 << r.population
               << qint16(100) << qint8(0);
    }
    return bytes;
}

bool readBytes(const QByteArray &bytes, QVector<Place> *places)
{
    QBuffer buffer;
    // QBuffer ignores setData() once it is open, so the bytes go in first.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return PlaceIndex::read(&buffer, places);
}

} // namespace

class PlaceIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void readsRecordsLargestFirst();
    void refusesOtherFiles_data();
    void refusesOtherFiles();
    void keepsPlacesBeforeATruncatedRecord();
    void loadsTheOfflinePlacesInTheBackground();
};

void PlaceIndexTest::readsRecordsLargestFirst()
{
    QVector<Place> places;
    // Given as smallest, largest, middle, so neither keeping nor reversing the order of the file
    // would pass.
    QVERIFY(readBytes(placeCache({{"Woodinville", -122.16, 47.75, 12000},
                                  {"Seattle", -122.33, 47.61, 608660},
                                  {"Bothell", -122.21, 47.76, 33000}}),
                      &places));
    QCOMPARE(places.size(), 3);
    QCOMPARE(places[0].name, QString("Seattle"));
    QCOMPARE(places[1].name, QString("Bothell"));
    QCOMPARE(places[2].name, QString("Woodinville"));
    QCOMPARE(places[0].population, qint64(608660));
    QVERIFY(std::abs(places[0].longitude - -122.33) < 1e-9);
    QVERIFY(std::abs(places[0].latitude - 47.61) < 1e-9);
    QVERIFY((places[0].ecef - Geodesy::toEcef(-122.33, 47.61, 0.0)).length() < 1e-3);
}

void PlaceIndexTest::refusesOtherFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("wrong magic") << placeCache({{"A", 0, 0, 1}}, 0x12345678);
    QTest::newRow("wrong version") << placeCache({{"A", 0, 0, 1}}, 0x31415926, 12);
}

void PlaceIndexTest::refusesOtherFiles()
{
    QFETCH(QByteArray, bytes);
    QVector<Place> places;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not a place cache"));
    QVERIFY(!readBytes(bytes, &places));
    QVERIFY(places.isEmpty());
}

void PlaceIndexTest::keepsPlacesBeforeATruncatedRecord()
{
    QByteArray bytes =
        placeCache({{"Kirkland", -122.2, 47.68, 90000}, {"Redmond", -122.12, 47.67, 70000}});
    // A record ends with 8 bytes of population, then 2 and 1. Cutting 7 leaves 4 bytes of
    // Redmond's population, so its name and position are whole and the record still has to be
    // dropped.
    bytes.chop(7);
    QVector<Place> places;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ends inside a record after 1 places"));
    QVERIFY(readBytes(bytes, &places));
    QCOMPARE(places.size(), 1);
    QCOMPARE(places[0].name, QString("Kirkland"));
}

void PlaceIndexTest::loadsTheOfflinePlacesInTheBackground()
{
    const QString path = MapDataFolder::file(PlaceIndex::kRelativePath);
    if (path.isEmpty()) {
        QSKIP("The offline map data is not installed");
    }
    PlaceIndex index(path);
    // Connected before load(), so the signal cannot be missed.
    QSignalSpy loaded(&index, &PlaceIndex::loaded);
    index.load();
    QVERIFY(loaded.wait(10000));
    QVERIFY(index.isReady());
    QVERIFY(index.places().size() > 1000);
    bool foundSeattle = false;
    // Starts at 1 because each place is compared with the one before it; equal populations are
    // allowed.
    for (int i = 1; i < index.places().size(); ++i) {
        QVERIFY(index.places()[i - 1].population >= index.places()[i].population);
        foundSeattle = foundSeattle || index.places()[i].name == "Seattle";
    }
    QVERIFY(foundSeattle);
}

QTEST_MAIN(PlaceIndexTest)
#include "PlaceIndexTest.moc"
