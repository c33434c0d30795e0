#pragma once

#include <QUrl>

#include <memory>
#include <mutex>

#include "Globe/ElevationSource.h"

namespace Globe {

class BaseElevationGrid;
class TerrariumTileLoader;

/// Terrain from a Terrarium elevation image service at `url` (`{url}/{z}/{x}/{y}.png`, Web
/// Mercator tiles, fetched over http or https as the view asks for areas), and from the
/// offline base elevation wherever no tile is held: it answers everywhere. Problems with the
/// service are logged once.
class TiledElevationSource : public ElevationSource
{
    Q_OBJECT

public:
    explicit TiledElevationSource(const QUrl &url, QObject *parent = nullptr);
    ~TiledElevationSource() override;

    QUrl url() const { return m_url; }

    bool heightAt(double longitude, double latitude, double *heightM) const override;
    void requestArea(const QRectF &lonLatArea, double spacingDeg,
                     double priority = 0.0) const override;

private:
    /// The offline base elevation, shared with the other sources; read on first use.
    const BaseElevationGrid &baseGrid() const;

    QUrl m_url;
    TerrariumTileLoader *m_loader;
    mutable std::once_flag m_baseGridRead;
    mutable std::shared_ptr<const BaseElevationGrid> m_baseGrid;
};

} // namespace Globe
