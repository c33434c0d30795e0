/*
 * Makes a spatial reference from its wkid, with a shortcut for WGS 84.
 */
#include "Globe/SpatialReference.h"

namespace Globe {

SpatialReference::SpatialReference(int wkid) : m_wkid(wkid)
{
}

SpatialReference SpatialReference::wgs84()
{
    return SpatialReference(kWgs84Wkid);
}

} // namespace Globe
