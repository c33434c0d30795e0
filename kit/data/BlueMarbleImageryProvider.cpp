/*
 * Reads and checks one picture on a worker thread and hands it to readers on other threads. The
 * first load moves the state out of Idle and starts the worker, which stores the picture, then the
 * final state, then queues the loaded signal. The mutex guards the picture and the state is
 * atomic.
 */
#include "data/BlueMarbleImageryProvider.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>

#include "data/DataLog.h"

namespace Globe {

BlueMarbleImageryProvider::BlueMarbleImageryProvider(const QString &filePath, QObject *parent)
    : ImageryProvider(parent), m_filePath(filePath)
{
}

BlueMarbleImageryProvider::~BlueMarbleImageryProvider()
{
    // The worker uses this object's members, and destroying a joinable std::thread would end the
    // program.
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void BlueMarbleImageryProvider::load()
{
    State expected = State::Idle;
    // Only one caller can leave Idle. Later calls do nothing, even after a failure, so the signal
    // is queued once.
    if (!m_state.compare_exchange_strong(expected, State::Loading)) {
        return;
    }
    if (m_filePath.isEmpty()) {
        m_state = State::Failed;
        // Queued, so that loaded is never emitted from inside load itself.
        QMetaObject::invokeMethod(
            this, [this] { emit loaded(); }, Qt::QueuedConnection);
        return;
    }
    const QString filePath = m_filePath;
    m_worker = std::thread([this, filePath] { finish(read(filePath)); });
}

QImage BlueMarbleImageryProvider::read(const QString &filePath)
{
    const auto refuse = [&filePath](const QString &reason) {
        qCWarning(lcGlobeData).noquote()
            << "Cannot read imagery" << filePath << ":" << reason << "- the globe has no imagery";
        return QImage();
    };
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return refuse(file.errorString());
    }
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The header gives the size: a picture too large is never decoded.
    const QSize size = reader.size();
    if (!size.isValid()) {
        return refuse(reader.errorString());
    }
    // Both limits matter: 6000 x 6000 passes the side limit, but its 36,000,000 pixels exceed
    // 33,554,432.
    if (size.width() > kMaxSidePx || size.height() > kMaxSidePx ||
        qint64(size.width()) * size.height() > kMaxPixels) {
        return refuse(QStringLiteral("%1 x %2 pixels, more than %3 a side or %4 in all")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(kMaxSidePx)
                          .arg(kMaxPixels));
    }
    // The JPEG decoder fills a file cut short with grey and only warns of it itself; a whole
    // file ends with its end-of-image marker.
    if (reader.format() == "jpeg" && !bytes.endsWith("\xFF\xD9")) {
        return refuse(QStringLiteral("the file is cut short"));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return refuse(reader.errorString());
    }
    return image.convertToFormat(QImage::Format_RGBA8888);
}

QImage BlueMarbleImageryProvider::image() const
{
    // Copying a QImage shares its pixels, so the lock is held only briefly.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_image;
}

QString BlueMarbleImageryProvider::attribution() const
{
    return QStringLiteral("Imagery NASA Blue Marble");
}

void BlueMarbleImageryProvider::finish(const QImage &image)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_image = image;
    }
    // Set after the picture is stored, so whoever sees Ready also gets the picture.
    m_state = image.isNull() ? State::Failed : State::Ready;
    QMetaObject::invokeMethod(
        this, [this] { emit loaded(); }, Qt::QueuedConnection);
}

} // namespace Globe
