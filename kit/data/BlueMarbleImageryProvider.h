#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

#include "data/ImageryProvider.h"

namespace Globe {

/// The offline NASA Blue Marble picture from the map data folder, read on a worker thread.
class BlueMarbleImageryProvider : public ImageryProvider
{
    Q_OBJECT

public:
    static constexpr const char *kRelativePath = "maps/earth/bluemarble/bluemarble.jpg";

    /// Reads `filePath`; an empty path stands for a missing data folder and fails at once.
    explicit BlueMarbleImageryProvider(const QString &filePath, QObject *parent = nullptr);
    ~BlueMarbleImageryProvider() override;

    void load() override;
    State state() const override { return m_state.load(); }
    QImage image() const override;
    QString attribution() const override;

private:
    void finish(const QImage &image);

    QString m_filePath;
    std::atomic<State> m_state{State::Idle};
    mutable std::mutex m_mutex;
    QImage m_image;
    std::thread m_worker;
};

} // namespace Globe
