#pragma once

#include <QRectF>

#include <cmath>
#include <memory>

#include "Globe/Geometry.h"
#include "Globe/Surface.h"
#include "Globe/SymbolStyles.h"
#include "geometry/Geodesy.h"
#include "geometry/Vec3d.h"

namespace Globe {

class Graphic;
class ModelLibrary;
class ModelSceneSymbol;
class Renderer;
class SimpleLineSymbol;
class Symbol;
struct ModelMesh;

/// Where and with what a graphic is drawn, and whether it is drawn at all. Drawing and
/// picking both ask it, so that what is drawn is what identify finds, and nothing else.
namespace SymbolPlacement {

/// The graphic's own symbol, or else the one its overlay's renderer gives it; null when
/// neither has one (the graphic is not drawn).
const Symbol *symbolOf(const Graphic &graphic, const Renderer *renderer);

/// The ECEF position a vertex is drawn at under a placement, over the ground of `surface`
/// (null: the ellipsoid). False for a vertex that is not a number or lies past a pole: a
/// graphic with such a vertex is not drawn. Inline: picking calls it once per graphic.
inline bool place(const Vertex &vertex, SurfacePlacement placement, const Surface *surface,
                  Vec3d *ecef)
{
    if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || std::abs(vertex.y) > 90.0) {
        return false;
    }
    const double z = std::isfinite(vertex.z) ? vertex.z : 0.0;
    double height = z;
    if (placement != SurfacePlacement::Absolute) {
        const double ground = surface ? surface->elevationAt(vertex.x, vertex.y) : 0.0;
        height = placement == SurfacePlacement::Draped ? ground : ground + z;
    }
    *ecef = Geodesy::toEcef(vertex.x, vertex.y, height);
    return true;
}

/// Whether a line symbol draws anything: a style other than Null and a width that is a
/// finite number of pixels above 0.
bool drawsLine(const SimpleLineSymbol &line);

/// Whether a screen-facing symbol's footprint draws anything: not empty, every edge finite.
inline bool drawsFootprint(const QRectF &footprint)
{
    return !footprint.isEmpty() && std::isfinite(footprint.left()) &&
           std::isfinite(footprint.top()) && std::isfinite(footprint.right()) &&
           std::isfinite(footprint.bottom());
}

/// The mesh a model symbol is drawn with from `models` (null: no models); null while the
/// model loads, when it cannot be loaded or is broken, and when its scale is not a finite
/// number above 0 or its scaled bounds lie beyond float range.
std::shared_ptr<const ModelMesh> modelOf(const ModelSceneSymbol &symbol, ModelLibrary *models);

} // namespace SymbolPlacement

} // namespace Globe
