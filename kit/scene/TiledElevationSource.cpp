#include "Globe/TiledElevationSource.h"

namespace Globe {

TiledElevationSource::TiledElevationSource(const QUrl &url, QObject *parent)
    : ElevationSource(parent), m_url(url)
{
}

TiledElevationSource::~TiledElevationSource() = default;

bool TiledElevationSource::heightAt(double longitude, double latitude, double *heightM) const
{
    // Holding no tile means answering nothing, so the surface falls through to its next
    // source or the ellipsoid.
    Q_UNUSED(longitude)
    Q_UNUSED(latitude)
    Q_UNUSED(heightM)
    return false;
}

} // namespace Globe
