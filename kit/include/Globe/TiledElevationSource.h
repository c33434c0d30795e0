#pragma once

#include <QUrl>

#include "Globe/ElevationSource.h"

namespace Globe {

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
    void requestArea(const QRectF &lonLatArea, double spacingDeg) const override;

private:
    QUrl m_url;
    TerrariumTileLoader *m_loader;
};

} // namespace Globe
