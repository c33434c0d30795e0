#pragma once

#include <QIODevice>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <thread>

#include "data/Place.h"

namespace Globe {

/// The basemap's places, read once on a worker thread from a place cache file and kept in
/// order of falling population, so that the largest places are labelled first. `places` may
/// be read from any thread once `isReady`; `loaded` follows on the index's thread.
class PlaceIndex : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kRelativePath = "placemarks/cityplacemarks.cache";

    /// Reads `filePath`; an empty path (missing data folder) leaves the index empty.
    explicit PlaceIndex(const QString &filePath, QObject *parent = nullptr);
    ~PlaceIndex() override;

    /// Reads a place cache (big-endian QDataStream, magic 0x31415926, version 13) into
    /// `places`; false with a log line when the stream is not such a file.
    static bool read(QIODevice *device, QVector<Place> *places);

    /// The credit line for the places.
    static QString attribution();

    void load();
    bool isReady() const { return m_ready.load(); }
    /// Empty until ready; sorted by population, largest first.
    const QVector<Place> &places() const { return m_places; }

signals:
    void loaded();

private:
    QString m_filePath;
    std::atomic_bool m_started{false};
    std::atomic_bool m_ready{false};
    QVector<Place> m_places;
    std::thread m_worker;
};

} // namespace Globe
