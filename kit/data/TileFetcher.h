#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "data/LogOnce.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace Globe {

/// Fetches the picture tiles of one service over http or https and has the client's decoder
/// make them into tiles on worker threads. At most `maxConcurrent` requests run at once, the
/// highest priority first. The requests made before the fetcher's next turn on its thread
/// form the view: queued ones left out of it are dropped, running ones aborted. Replies are
/// capped in bytes as they come, and in pixels by the decoder, which reads the header first
/// (`readPicture`, or the elevation tile's own reader); a reply stalls out after
/// `transferTimeoutMs` without a byte and is cut off after `deadlineMs` in all. A busy or
/// unreachable server (408, 429, 5xx, timeouts, no connection) pauses requests, which then resume
/// one at a time until one succeeds; a missing or broken tile is not asked for again. The first
/// problem is logged once as a warning with its address, later ones as debug lines.
///
/// Lives on the thread that made it (the GUI thread), where the replies arrive and
/// `tileReady` is emitted; `request` may be called from any thread.
class TileFetcher : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        /// Names the service in log lines ("Elevation service").
        QString name;
        /// What goes on without it, said in the first warning.
        QString fallback;
        /// Folder in the cache location for the disk cache; empty: none.
        QString cacheFolder;
        qint64 diskCacheBytes = 200ll * 1024 * 1024;
        qint64 maxReplyBytes = 4ll * 1024 * 1024;
        int maxConcurrent = 6;
        int maxQueued = 256;
        int transferTimeoutMs = 15000;
        int deadlineMs = 15000;
        int pauseMs = 60000;
        /// Tiles that failed are remembered, and not asked for again, up to this many; then
        /// the list starts afresh, so that a long session over a broken service stays bounded.
        int maxFailedTiles = 4096;
    };

    /// Makes the client's tile of a reply's bytes, on a worker thread; null when they are no
    /// tile of its kind, with what is wrong ("is not a picture") in `problem`.
    using Decoder = std::function<std::shared_ptr<const void>(quint64 key, const QByteArray &bytes,
                                                              QString *problem)>;

    /// `service` is checked for an http(s) scheme and a host; `label` names it in log lines
    /// (empty: the service's address).
    TileFetcher(const QUrl &service, const QString &label, Settings settings, Decoder decoder,
                QObject *parent = nullptr);
    ~TileFetcher() override;

    bool canFetch() const { return m_canFetch; }
    const Settings &settings() const { return m_settings; }
    /// Whether an address may be fetched: http or https with a host.
    static bool isWebAddress(const QUrl &url, QString *problem = nullptr);
    /// A picture of `bytes` whose header gives a size of minSidePx to maxSidePx a side, read
    /// only then; null otherwise, with what is wrong in `problem`.
    static QImage readPicture(const QByteArray &bytes, int minSidePx, int maxSidePx,
                              QString *problem);
    /// What every request says of itself: the program and its version.
    static QByteArray userAgent();
    /// The order of fetching: the larger the error on screen of what is drawn in a tile's
    /// place now, and the nearer the tile to the screen's centre, the sooner.
    static double priority(double screenErrorPx, double centreDistancePx);

    /// Asks for the tile `key` at `url`; a higher priority is served first. Tiles on the way
    /// or that failed are not asked for twice. Safe from any thread.
    void request(quint64 key, const QUrl &url, double priority);
    /// Whether a tile failed (absent or broken): it is not asked for again.
    bool hasFailed(quint64 key) const;
    /// Requests queued or running.
    int pendingCount() const;
    int runningCount() const;

    /// Logs a problem with the service: the first as a warning, the rest as debug lines.
    void reportOnce(const QString &problem) const;

signals:
    /// A tile arrived and was decoded (on the fetcher's thread).
    void tileReady(quint64 key, std::shared_ptr<const void> tile);
    /// A tile turned out absent or broken; it is not asked for again.
    void tileFailed(quint64 key);

private:
    using Clock = std::chrono::steady_clock;
    struct Queued
    {
        QUrl url;
        double priority = 0.0;
        /// Not in the disk cache, looked up while the server was paused.
        bool notCached = false;
    };

    void turn();
    void pump();
    void start(quint64 key, const Queued &queued);
    /// Serves a tile from the disk cache alone, while the server is paused.
    void fromCache(quint64 key, const Queued &queued);
    /// Decodes a reply's bytes on a worker thread.
    void decode(quint64 key, const QString &address, QByteArray bytes);
    void finished(QNetworkReply *reply, quint64 key);
    void decoded(quint64 key, const QString &address, const QString &problem,
                 const std::shared_ptr<const void> &tile);
    /// Queues a tile again whose request met trouble that says nothing about the tile.
    void requeue(QNetworkReply *reply, quint64 key, bool notCached);
    void fail(quint64 key);
    void pause();

    QString m_label;
    Settings m_settings;
    Decoder m_decoder;
    bool m_canFetch = false;
    QNetworkAccessManager *m_network = nullptr;
    QTimer m_resume;
    mutable LogOnce m_logged;

    mutable std::mutex m_mutex;
    QHash<quint64, Queued> m_queue;
    QSet<quint64> m_nextView;
    bool m_turnScheduled = false;
    QHash<quint64, QNetworkReply *> m_running;
    QSet<quint64> m_decoding;
    QSet<quint64> m_failed;
    Clock::time_point m_pausedUntil;
    /// After a pause only one request runs until one succeeds.
    bool m_probing = false;

    // Declared last, so destroyed first: its tasks finish while what they use still lives.
    QThreadPool m_decoders;
};

} // namespace Globe
