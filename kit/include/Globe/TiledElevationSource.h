#pragma once

#include <QUrl>

#include "Globe/ElevationSource.h"

namespace Globe {

/// Terrain from a tiled elevation image service at `url`.
class TiledElevationSource : public ElevationSource
{
    Q_OBJECT

public:
    explicit TiledElevationSource(const QUrl &url, QObject *parent = nullptr);
    ~TiledElevationSource() override;

    QUrl url() const { return m_url; }

    bool heightAt(double longitude, double latitude, double *heightM) const override;

private:
    QUrl m_url;
};

} // namespace Globe
