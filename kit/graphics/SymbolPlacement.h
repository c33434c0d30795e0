#pragma once

#include "Globe/Geometry.h"
#include "Globe/SymbolStyles.h"
#include "geometry/Vec3d.h"

namespace Globe {

class Graphic;
class Renderer;
class Surface;
class Symbol;

/// Where and with what a graphic is drawn. Drawing and picking both use it, so that what is
/// drawn is what identify finds, and nothing else.
namespace SymbolPlacement {

/// The graphic's own symbol, or else the one its overlay's renderer gives it; null when
/// neither has one (the graphic is not drawn).
const Symbol *symbolOf(const Graphic &graphic, const Renderer *renderer);

/// The ECEF position a vertex is drawn at under a placement, over the ground of `surface`
/// (null: the ellipsoid). False for a vertex that is not a number or lies past a pole: a
/// graphic with such a vertex is not drawn.
bool place(const Vertex &vertex, SurfacePlacement placement, const Surface *surface, Vec3d *ecef);

} // namespace SymbolPlacement

} // namespace Globe
