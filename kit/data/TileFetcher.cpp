/*
 * Keeps a priority queue of tile requests, sends them to the service or reads them from the disk
 * cache, and decodes the bytes on a small thread pool. A key passes from m_queue to m_running to
 * m_decoding and ends in tileReady or in fail(); trouble with the server puts it back in the queue
 * instead. request() records the wish and schedules turn() on the fetcher's thread, which trims to
 * the view and calls pump(); finished() and decoded() call pump() again. m_mutex is not recursive,
 * so it is released before replies are aborted, signals emitted or another locking method called.
 */
#include "data/TileFetcher.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

#include "data/DataLog.h"

#ifndef GLOBE_USER_AGENT
// Must be a string literal, because userAgent() joins it to the text beside it at compile time.
#define GLOBE_USER_AGENT "Globe"
#endif

namespace Globe {

namespace {

/// Why the fetcher cut a reply off itself; any other cancelled reply timed out.
constexpr char kCutProperty[] = "globeCut";
// Carries the priority on the reply, so that requeue() can restore it after pump() has erased the
// queue entry.
constexpr char kPriorityProperty[] = "globePriority";
// None must stay zero: a reply that was not cut has no kCutProperty, and a missing property reads
// as 0.
enum class Cut { None, Dropped, TooLarge, Deadline };
constexpr int kDecodingThreads = 2;
/// Distance from the screen's centre at which a tile's turn comes half as soon.
constexpr double kCentreFalloffPx = 400.0;

// The reason is stored before abort(), which can emit finished() before it returns, and the
// handler reads it there. The first reason stands if a second cut follows.
void cut(QNetworkReply *reply, Cut why)
{
    if (reply->property(kCutProperty).toInt() == int(Cut::None)) {
        reply->setProperty(kCutProperty, int(why));
    }
    reply->abort();
}

} // namespace

// Without a usable address the constructor returns early and leaves m_network null. request() then
// refuses every key, so nothing reaches start() or fromCache(), which use m_network unchecked.
TileFetcher::TileFetcher(const QUrl &service, const QString &label, Settings settings,
                         Decoder decoder, QObject *parent)
    : QObject(parent), m_label(label.isEmpty() ? service.toString() : label),
      m_settings(std::move(settings)), m_decoder(std::move(decoder))
{
    m_decoders.setMaxThreadCount(kDecodingThreads);
    m_resume.setSingleShot(true);
    connect(&m_resume, &QTimer::timeout, this, &TileFetcher::pump);
    QString problem;
    m_canFetch = isWebAddress(service, &problem);
    if (!m_canFetch) {
        reportOnce(problem);
        return;
    }
    m_network = new QNetworkAccessManager(this);
    // Redirects are followed unless they lead from https down to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!folder.isEmpty() && !m_settings.cacheFolder.isEmpty()) {
        auto *cache = new QNetworkDiskCache(m_network);
        cache->setCacheDirectory(QDir(folder).filePath(m_settings.cacheFolder));
        cache->setMaximumCacheSize(m_settings.diskCacheBytes);
        m_network->setCache(cache);
    }
}

TileFetcher::~TileFetcher()
{
    // Discards the decodes not yet begun. Those already running are waited for when the pool
    // itself is destroyed, since they still use m_decoder and this object.
    m_decoders.clear();
}

bool TileFetcher::isWebAddress(const QUrl &url, QString *problem)
{
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (url.isValid() && web && !url.host().isEmpty()) {
        return true;
    }
    if (problem) {
        *problem = web ? QStringLiteral("has no host") : QStringLiteral("is not http or https");
    }
    return false;
}

QByteArray TileFetcher::userAgent()
{
    return QByteArrayLiteral(GLOBE_USER_AGENT " (Globe; Qt ") + qVersion() + ')';
}

// An error of 8 px gives 8 at the centre, 4 at 400 px and 2 at 1200 px. Negative inputs count as
// 0, so the divisor stays at 1 or more.
double TileFetcher::priority(double screenErrorPx, double centreDistancePx)
{
    return std::max(screenErrorPx, 0.0) /
           (1.0 + std::max(centreDistancePx, 0.0) / kCentreFalloffPx);
}

void TileFetcher::reportOnce(const QString &problem) const
{
    // One warning a service, whatever its trouble: the rest is detail for debugging.
    if (m_logged.first(m_label, QStringLiteral("service"))) {
        qCWarning(lcGlobeData).noquote()
            << m_settings.name << m_label << problem << "-" << m_settings.fallback;
    } else {
        qCDebug(lcGlobeData).noquote() << m_settings.name << m_label << problem;
    }
}

// Nothing is sent from here, as the caller may be on another thread: the key is noted under the
// lock and the network is left to turn() and pump().
void TileFetcher::request(quint64 key, const QUrl &url, double priority)
{
    if (!m_canFetch) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failed.contains(key) || m_decoding.contains(key)) {
        return;
    }
    // Running keys are entered too, because turn() aborts a running reply whose key is missing
    // from the view.
    m_nextView.insert(key);
    const auto queued = m_queue.find(key);
    // A repeated request refreshes the address and priority but leaves notCached as it is, so a
    // disk lookup that missed is not repeated while the server is paused.
    if (queued != m_queue.end()) {
        queued->url = url;
        queued->priority = priority;
    } else if (!m_running.contains(key)) {
        m_queue.insert(key, Queued{url, priority, false});
    }
    // One queued turn() serves all requests made until it runs. The flag is cleared there under
    // the same lock, so a later request schedules the next one.
    if (!m_turnScheduled) {
        m_turnScheduled = true;
        QMetaObject::invokeMethod(
            this, [this] { turn(); }, Qt::QueuedConnection);
    }
}

bool TileFetcher::hasFailed(quint64 key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed.contains(key);
}

int TileFetcher::pendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tiles being decoded are counted along with those queued and running.
    return m_queue.size() + m_running.size() + m_decoding.size();
}

int TileFetcher::runningCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running.size();
}

// Applies the newest view: queued keys outside it are erased, running ones aborted. A tile put
// back by requeue() is subject to this as well, so it is retried only while it is still wanted.
void TileFetcher::turn()
{
    std::vector<QNetworkReply *> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_turnScheduled = false;
        // Taking the set leaves an empty one behind, in which requests made from now on gather as
        // the next view.
        const QSet<quint64> view = std::exchange(m_nextView, {});
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            it = view.contains(it.key()) ? std::next(it) : m_queue.erase(it);
        }
        for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
            if (!view.contains(it.key())) {
                dropped.push_back(it.value());
            }
        }
        // A view wanting more than the queue holds keeps what matters most.
        while (m_queue.size() > m_settings.maxQueued) {
            // With maxQueued at 256 and 300 tiles queued, the 44 of lowest priority go, one per
            // pass.
            const auto lowest = std::min_element(
                m_queue.begin(), m_queue.end(),
                [](const Queued &a, const Queued &b) { return a.priority < b.priority; });
            m_queue.erase(lowest);
        }
    }
    // Aborted outside the lock, because cut() can run finished(), which takes it.
    for (QNetworkReply *reply : dropped) {
        if (reply) {
            cut(reply, Cut::Dropped);
        }
    }
    pump();
}

// Fills the free slots from the queue in order of priority. The choice is made under the lock, and
// the work starts after it is released, since start(), fromCache() and decode() lock for
// themselves.
void TileFetcher::pump()
{
    std::vector<std::pair<quint64, Queued>> starting;
    bool cacheOnly = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Clock::time_point now = Clock::now();
        // While the server is paused, tiles the disk cache holds still come from there.
        cacheOnly = now < m_pausedUntil;
        // After a pause one request at a time tries the server. Disk lookups do not reach it, so
        // during the pause the full limit applies.
        const int limit = m_probing && !cacheOnly ? 1 : m_settings.maxConcurrent;
        while (m_running.size() < limit) {
            auto highest = m_queue.end();
            for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
                // During a pause entries already looked up in vain are passed over, or they would
                // take the slots on every call. Once it ends, notCached no longer matters and they
                // go to the server.
                if ((!cacheOnly || !it->notCached) &&
                    (highest == m_queue.end() || it->priority > highest->priority)) {
                    highest = it;
                }
            }
            if (highest == m_queue.end()) {
                break;
            }
            starting.emplace_back(highest.key(), highest.value());
            m_queue.erase(highest);
            // A placeholder until the reply exists, so that nothing asks for it twice.
            m_running.insert(starting.back().first, nullptr);
        }
        for (const auto &started : starting) {
            if (cacheOnly) {
                // A disk lookup has no reply to wait for, so its placeholder must not go on
                // occupying a slot.
                m_running.remove(started.first);
            }
        }
        if (cacheOnly) {
            // Restarting the timer replaces the earlier wait. The conversion cuts off fractions of
            // a millisecond, so 1 is added to keep pump() from waking just before the pause ends.
            m_resume.start(
                int(std::chrono::duration_cast<std::chrono::milliseconds>(m_pausedUntil - now)
                        .count()) +
                1);
        }
    }
    for (const auto &[key, queued] : starting) {
        if (cacheOnly) {
            fromCache(key, queued);
        } else {
            start(key, queued);
        }
    }
}

void TileFetcher::fromCache(quint64 key, const Queued &queued)
{
    // Read directly: the network's cache policy would refuse a copy that must be checked
    // with the server, and any copy is better than none while the server is away.
    QAbstractNetworkCache *cache = m_network->cache();
    const std::unique_ptr<QIODevice> held(cache ? cache->data(queued.url) : nullptr);
    // Not on disk, or no disk cache at all: the tile goes back into the queue with its priority,
    // marked so that pump() leaves it until the pause is over.
    if (!held) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.insert(key, Queued{queued.url, queued.priority, true});
        return;
    }
    decode(key, queued.url.toString(), held->readAll());
}

void TileFetcher::start(quint64 key, const Queued &queued)
{
    QNetworkRequest request(queued.url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setTransferTimeout(m_settings.transferTimeoutMs);
    // The service's caching headers decide whether a held copy is still good.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferNetwork);
    QNetworkReply *reply = m_network->get(request);
    reply->setProperty(kPriorityProperty, queued.priority);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaces the null placeholder, so that turn() now has a reply to abort if the tile
        // leaves the view.
        m_running.insert(key, reply);
    }
    const qint64 maxBytes = m_settings.maxReplyBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, maxBytes](qint64 received, qint64 total) {
                // A declared length over the limit stops the reply at the first progress signal.
                // Where the server declares none, total is -1 and the count of received bytes
                // decides.
                if (received > maxBytes || total > maxBytes) {
                    cut(reply, Cut::TooLarge);
                }
            });
    // The transfer timeout counts only silence: a server that trickles a byte at a time
    // would hold the request for ever.
    QTimer::singleShot(m_settings.deadlineMs, reply, [reply] { cut(reply, Cut::Deadline); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] { finished(reply, key); });
}

// Sorts the outcome three ways: bytes go to decode(), a fault of the tile goes to fail(), and a
// fault of the server goes to requeue() and pause(). The key leaves m_running first, so that its
// slot is free for the closing pump().
void TileFetcher::finished(QNetworkReply *reply, quint64 key)
{
    reply->deleteLater();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running.remove(key);
    }
    const QString address = reply->url().toString();
    const auto why = Cut(reply->property(kCutProperty).toInt());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // Cancelled but not by the fetcher: the transfer timeout, even after the header came.
    const bool silent =
        error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
    // The fetcher's own cuts are tested before the error, because abort() reports
    // OperationCanceledError too. Otherwise a tile that merely left the view would count as a
    // silent server and pause everything.
    if (why == Cut::Dropped) {
        // Left the view: asked for again when wanted.
    } else if (why == Cut::TooLarge) {
        fail(key);
        reportOnce(
            QStringLiteral("sent more than %1 bytes for a tile: ").arg(m_settings.maxReplyBytes) +
            address);
    } else if (why == Cut::Deadline) {
        requeue(reply, key, false);
        pause();
        reportOnce(QStringLiteral("took longer than %1 s for %2, asking again later")
                       .arg(m_settings.deadlineMs / 1000.0)
                       .arg(address));
    } else if (error == QNetworkReply::NoError) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A copy from the disk cache proves nothing about the server, so it does not end the
            // probing.
            if (!reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()) {
                // The server answers again.
                m_probing = false;
            }
        }
        decode(key, address, reply->readAll());
    } else if (silent) {
        requeue(reply, key, false);
        pause();
        reportOnce(QStringLiteral("sent nothing for %1 s at %2, asking again later")
                       .arg(m_settings.transferTimeoutMs / 1000.0)
                       .arg(address));
    } else if (status > 0 && status != 408 && status != 429 && status < 500) {
        fail(key);
        reportOnce(QStringLiteral("answered HTTP %1 for %2").arg(status).arg(address));
    } else if (status > 0) {
        requeue(reply, key, false);
        pause();
        reportOnce(
            QStringLiteral("answered HTTP %1 for %2, asking again later").arg(status).arg(address));
    } else {
        // No answer at all: refused, unreachable, or silent past the transfer timeout.
        requeue(reply, key, false);
        pause();
        const QString reason =
            error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError
                ? QStringLiteral("sent nothing for %1 s").arg(m_settings.transferTimeoutMs / 1000.0)
                : reply->errorString();
        reportOnce(QStringLiteral("cannot be reached (%1) at %2").arg(reason, address));
    }
    // Besides filling the slot, this starts the resume timer if one of the branches above has just
    // called pause().
    pump();
}

void TileFetcher::decode(quint64 key, const QString &address, QByteArray bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_decoding.insert(key);
    }
    // The worker touches only m_decoder and its own copies; the result returns through a queued
    // call, so decoded() runs on the fetcher's thread.
    m_decoders.start([this, key, address, bytes = std::move(bytes)] {
        QString problem;
        std::shared_ptr<const void> tile = m_decoder(key, bytes, &problem);
        QMetaObject::invokeMethod(
            this, [this, key, address, problem, tile] { decoded(key, address, problem, tile); },
            Qt::QueuedConnection);
    });
}

QImage TileFetcher::readPicture(const QByteArray &bytes, int minSidePx, int maxSidePx,
                                QString *problem)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The header gives the size: a picture of the wrong size is not decoded at all.
    const QSize size = reader.size();
    if (!size.isValid()) {
        *problem = QStringLiteral("is not a picture");
        return QImage();
    }
    if (size.width() > maxSidePx || size.height() > maxSidePx) {
        *problem = QStringLiteral("is larger than %1 pixels a side").arg(maxSidePx);
        return QImage();
    }
    if (size.width() < minSidePx || size.height() < minSidePx) {
        *problem = QStringLiteral("is smaller than %1 pixels a side").arg(minSidePx);
        return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        *problem = QStringLiteral("is a broken picture (%1)").arg(reader.errorString());
    }
    return image;
}

void TileFetcher::decoded(quint64 key, const QString &address, const QString &problem,
                          const std::shared_ptr<const void> &tile)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_decoding.remove(key);
    }
    if (tile) {
        emit tileReady(key, tile);
    } else {
        fail(key);
        reportOnce(QStringLiteral("sent a tile that %1: ").arg(problem) + address);
    }
    // Needed for tiles from the disk cache, which do not pass through finished(): without it a
    // pause would stop after one batch of lookups.
    pump();
}

void TileFetcher::requeue(QNetworkReply *reply, quint64 key, bool notCached)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Another thread may have asked again since the key left m_running; that newer entry and its
    // priority are kept. The address comes from the request, as the reply's own may be the target
    // of a redirect.
    if (!m_queue.contains(key)) {
        m_queue.insert(key, Queued{reply->request().url(),
                                   reply->property(kPriorityProperty).toDouble(), notCached});
    }
}

void TileFetcher::fail(quint64 key)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Starting afresh lets every tile forgotten here be asked for once more.
        if (m_failed.size() >= m_settings.maxFailedTiles) {
            m_failed.clear();
        }
        m_failed.insert(key);
    }
    // Emitted after the lock is released, so that a slot may call request() or hasFailed().
    emit tileFailed(key);
}

// Sets the times only: requests already running go on, and the pump() that ends finished() starts
// the timer.
void TileFetcher::pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Everything else would fail the same way: nothing goes to the server for a while.
    m_pausedUntil = Clock::now() + std::chrono::milliseconds(m_settings.pauseMs);
    m_probing = true;
}

} // namespace Globe
