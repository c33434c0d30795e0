/*
 * Settles which symbol or model mesh a graphic is drawn with and whether a line draws at all,
 * preferring the graphic's own symbol to the renderer's.
 */
#include "graphics/SymbolPlacement.h"

#include <limits>

#include "Globe/Graphic.h"
#include "Globe/ModelSceneSymbol.h"
#include "Globe/Renderer.h"
#include "Globe/SimpleLineSymbol.h"
#include "data/ModelLibrary.h"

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

bool drawsLine(const SimpleLineSymbol &line)
{
    return line.style() != SimpleLineSymbolStyle::Null && std::isfinite(line.width()) &&
           line.width() > 0.0f;
}

std::shared_ptr<const ModelMesh> modelOf(const ModelSceneSymbol &symbol, ModelLibrary *models)
{
    const double scale = symbol.scale();
    // Checked before the library is asked, so a symbol with an unusable scale requests no mesh.
    if (!models || !std::isfinite(scale) || !(scale > 0.0)) {
        return nullptr;
    }
    std::shared_ptr<const ModelMesh> mesh = models->mesh(symbol.localPath());
    // Drawing places the model's vertices in float.
    if (!mesh || !(scale * mesh->boundingRadius <= std::numeric_limits<float>::max())) {
        return nullptr;
    }
    return mesh;
}

} // namespace SymbolPlacement

} // namespace Globe
