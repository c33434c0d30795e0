#include "data/BlueMarbleImageryProvider.h"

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
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void BlueMarbleImageryProvider::load()
{
    State expected = State::Idle;
    if (!m_state.compare_exchange_strong(expected, State::Loading)) {
        return;
    }
    if (m_filePath.isEmpty()) {
        m_state = State::Failed;
        QMetaObject::invokeMethod(
            this, [this] { emit loaded(); }, Qt::QueuedConnection);
        return;
    }
    const QString filePath = m_filePath;
    m_worker = std::thread([this, filePath] {
        QImageReader reader(filePath);
        QImage image = reader.read();
        if (image.isNull()) {
            qCWarning(lcGlobeData)
                << "Cannot read imagery" << filePath << ":" << reader.errorString();
        }
        finish(image.convertToFormat(QImage::Format_RGBA8888));
    });
}

QImage BlueMarbleImageryProvider::image() const
{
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
    m_state = image.isNull() ? State::Failed : State::Ready;
    QMetaObject::invokeMethod(
        this, [this] { emit loaded(); }, Qt::QueuedConnection);
}

} // namespace Globe
