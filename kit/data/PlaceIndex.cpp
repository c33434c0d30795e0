/*
 * Reads a binary place cache on a worker thread and publishes it as a list sorted by population.
 * load() starts the thread once; the thread fills m_places through read(), then sets m_ready, then
 * queues the loaded signal. m_places has no lock, so readers must see isReady() before touching
 * it, and nothing may change it afterwards.
 */
#include "data/PlaceIndex.h"

#include <QDataStream>
#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <cmath>

#include "data/DataLog.h"
#include "geometry/Geodesy.h"

namespace Globe {

namespace {

constexpr quint32 kCacheMagic = 0x31415926;
constexpr qint32 kCacheVersion = 13;

} // namespace

PlaceIndex::PlaceIndex(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath)
{
}

PlaceIndex::~PlaceIndex()
{
    // The worker writes to members, so it must end before they are destroyed; it is not joinable
    // when load() started none.
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

bool PlaceIndex::read(QIODevice *device, QVector<Place> *places)
{
    QDataStream stream(device);
    stream.setByteOrder(QDataStream::BigEndian);
    quint32 magic = 0;
    qint32 version = 0;
    stream >> magic >> version;
    if (stream.status() != QDataStream::Ok || magic != kCacheMagic || version != kCacheVersion) {
        qCWarning(lcGlobeData) << "Not a place cache of version" << kCacheVersion << "(magic"
                               << Qt::hex << magic << Qt::dec << "version" << version << ")";
        return false;
    }
    while (!stream.atEnd()) {
        QString name;
        double lonRad = 0.0;
        double latRad = 0.0;
        double altitude = 0.0;
        QString featureCode;
        QString description;
        QString countryCode;
        QString state;
        double area = 0.0;
        qint64 population = 0;
        qint16 gmt = 0;
        qint8 dst = 0;
        stream >> name >> lonRad >> latRad >> altitude >> featureCode >> description >>
            countryCode >> state >> area >> population >> gmt >> dst;
        if (stream.status() != QDataStream::Ok) {
            qCWarning(lcGlobeData)
                << "Place cache ends inside a record after" << places->size() << "places";
            // A truncated file keeps the records read so far and still counts as success.
            break;
        }
        const double longitude = lonRad * kRadToDeg;
        const double latitude = latRad * kRadToDeg;
        if (name.isEmpty() || !std::isfinite(longitude) || !std::isfinite(latitude) ||
            std::abs(latitude) > 90.0) {
            // The record was read in full, so the stream already stands at the next one.
            continue;
        }
        places->append(Place{name, longitude, latitude, std::max<qint64>(population, 0),
                             Geodesy::toEcef(longitude, latitude, 0.0)});
    }
    // Places of equal population keep their order in the file.
    std::stable_sort(places->begin(), places->end(),
                     [](const Place &a, const Place &b) { return a.population > b.population; });
    return true;
}

QString PlaceIndex::attribution()
{
    return QStringLiteral("Places GeoNames CC BY 3.0");
}

void PlaceIndex::load()
{
    // The exchange lets just the first call through, even from several threads. With an empty path
    // the index never becomes ready.
    if (m_started.exchange(true) || m_filePath.isEmpty()) {
        return;
    }
    const QString filePath = m_filePath;
    m_worker = std::thread([this, filePath] {
        QFile file(filePath);
        if (file.open(QIODevice::ReadOnly)) {
            read(&file, &m_places);
        } else {
            qCWarning(lcGlobeData) << "Cannot read places" << filePath << ":" << file.errorString();
        }
        // Set after a failed read too, so waiting code sees an empty list instead of waiting for
        // ever.
        m_ready = true;
        QMetaObject::invokeMethod(
            this, [this] { emit loaded(); }, Qt::QueuedConnection);
    });
}

} // namespace Globe
