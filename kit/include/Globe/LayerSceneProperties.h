#pragma once

#include "Globe/SymbolStyles.h"

namespace Globe {

/// How an overlay's graphics stand in the scene. Relative: z metres above the terrain.
/// Absolute: z metres above the ellipsoid. Draped: on the terrain, z ignored.
class LayerSceneProperties
{
public:
    LayerSceneProperties() = default;
    explicit LayerSceneProperties(SurfacePlacement placement) : m_placement(placement) {}

    SurfacePlacement surfacePlacement() const { return m_placement; }
    void setSurfacePlacement(SurfacePlacement placement) { m_placement = placement; }

private:
    SurfacePlacement m_placement = SurfacePlacement::Draped;
};

} // namespace Globe
