#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

#include "data/ImageryProvider.h"

namespace Globe {

/// The offline NASA Blue Marble picture from the map data folder, read on a worker thread.
/// A picture that is cut short, or whose header claims more than kMaxSidePx a side or
/// kMaxPixels in all, is refused (logged with its path) before it is decoded: the globe is
/// then drawn without imagery.
class BlueMarbleImageryProvider : public ImageryProvider
{
    Q_OBJECT

public:
    static constexpr const char *kRelativePath = "maps/earth/bluemarble/bluemarble.jpg";
    /// The picture is 2700 x 1350. Every desktop GL holds textures of 8192 a side; 32 M
    /// pixels are 128 MB once decoded.
    static constexpr int kMaxSidePx = 8192;
    static constexpr qint64 kMaxPixels = 32ll * 1024 * 1024;

    /// Reads `filePath`; an empty path stands for a missing data folder and fails at once.
    explicit BlueMarbleImageryProvider(const QString &filePath, QObject *parent = nullptr);
    ~BlueMarbleImageryProvider() override;

    void load() override;
    State state() const override { return m_state.load(); }
    QImage image() const override;
    QString attribution() const override;

private:
    void finish(const QImage &image);
    /// On the worker thread: the decoded picture, or null after one warning.
    static QImage read(const QString &filePath);

    QString m_filePath;
    std::atomic<State> m_state{State::Idle};
    mutable std::mutex m_mutex;
    QImage m_image;
    std::thread m_worker;
};

} // namespace Globe
