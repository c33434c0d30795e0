#include "graphics/SymbolPlacement.h"

#include <cmath>

#include "Globe/Graphic.h"
#include "Globe/Renderer.h"
#include "Globe/Surface.h"
#include "geometry/Geodesy.h"

namespace Globe {

namespace SymbolPlacement {

const Symbol *symbolOf(const Graphic &graphic, const Renderer *renderer)
{
    const Symbol *symbol = graphic.symbol();
    if (!symbol && renderer) {
        symbol = renderer->symbolFor(&graphic);
    }
    return symbol;
}

bool place(const Vertex &vertex, SurfacePlacement placement, const Surface *surface, Vec3d *ecef)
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

} // namespace SymbolPlacement

} // namespace Globe
