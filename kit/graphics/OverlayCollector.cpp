#include "graphics/OverlayCollector.h"

#include <cmath>

#include "Globe/GraphicsOverlayListModel.h"
#include "Globe/ModelSceneSymbol.h"
#include "Globe/PictureMarkerSymbol.h"
#include "Globe/Renderer.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/Surface.h"
#include "Globe/TextSymbol.h"
#include "data/ModelLibrary.h"
#include "graphics/SymbolLayout.h"
#include "graphics/SymbolPlacement.h"
#include "graphics/GraphicsLog.h"

namespace Globe {

bool OverlayCollector::SymbolState::operator==(const SymbolState &other) const
{
    return kind == other.kind && style == other.style && color == other.color &&
           background == other.background && hasBackground == other.hasBackground &&
           size == other.size && width == other.width && height == other.height &&
           offsetX == other.offsetX && offsetY == other.offsetY && imageKey == other.imageKey &&
           horizontal == other.horizontal && vertical == other.vertical &&
           devicePixelRatio == other.devicePixelRatio && text == other.text;
}

void OverlayCollector::collect(const GraphicsOverlayListModel &overlays, const Surface *surface,
                               ModelLibrary *models, int heightsGeneration, SymbolImages &images,
                               double devicePixelRatio, FrameDescription *frame)
{
    m_symbols.nextFrame();
    m_positions.nextFrame();
    m_surface = surface;
    m_models = models;
    m_heightsGeneration = heightsGeneration;
    m_images = &images;
    m_devicePixelRatio = devicePixelRatio;
    for (int i = 0; i < overlays.size(); ++i) {
        const GraphicsOverlay *overlay = overlays.at(i);
        if (!overlay || !overlay->isVisible()) {
            continue;
        }
        const GraphicListModel *graphics = overlay->graphics();
        for (int g = 0; g < graphics->size(); ++g) {
            const Graphic *graphic = graphics->at(g);
            if (graphic && graphic->isVisible()) {
                collectGraphic(*overlay, *graphic, frame);
            }
        }
    }
    m_symbols.evict();
    m_positions.evict();
}

const OverlayCollector::PositionEntry &OverlayCollector::positionsOf(const Graphic &graphic,
                                                                     SurfacePlacement placement)
{
    PositionEntry &entry = m_positions[&graphic];
    const Geometry geometry = graphic.geometry();
    if (entry.heightsGeneration == m_heightsGeneration && entry.placement == placement &&
        entry.geometry == geometry) {
        return entry;
    }
    entry.geometry = geometry;
    entry.placement = placement;
    entry.heightsGeneration = m_heightsGeneration;
    auto points = std::make_shared<std::vector<Vec3d>>();
    points->reserve(size_t(geometry.vertices().size()));
    entry.valid = true;
    for (const Vertex &vertex : geometry.vertices()) {
        Vec3d ecef;
        if (!SymbolPlacement::place(vertex, placement, m_surface, &ecef)) {
            if (m_failures.first(QString(), QStringLiteral("position"))) {
                qCWarning(lcGlobeGraphics)
                    << "A graphic has a vertex without a position; it is left out";
            }
            entry.valid = false;
            points->clear();
            break;
        }
        points->push_back(ecef);
    }
    entry.ecef = std::move(points);
    return entry;
}

OverlayCollector::SymbolState OverlayCollector::stateOf(const MarkerSymbol &symbol,
                                                        double devicePixelRatio)
{
    SymbolState state;
    state.kind = int(symbol.kind());
    state.offsetX = symbol.offsetX();
    state.offsetY = symbol.offsetY();
    state.devicePixelRatio = devicePixelRatio;
    switch (symbol.kind()) {
    case Symbol::Kind::SimpleMarker: {
        const auto &marker = static_cast<const SimpleMarkerSymbol &>(symbol);
        state.style = int(marker.style());
        state.color = marker.color().rgba();
        state.size = marker.size();
        break;
    }
    case Symbol::Kind::PictureMarker: {
        const auto &picture = static_cast<const PictureMarkerSymbol &>(symbol);
        state.imageKey = picture.image().cacheKey();
        state.width = picture.width();
        state.height = picture.height();
        break;
    }
    case Symbol::Kind::Text: {
        const auto &text = static_cast<const TextSymbol &>(symbol);
        state.text = text.text();
        state.color = text.color().rgba();
        state.hasBackground = text.backgroundColor().isValid();
        state.background = state.hasBackground ? text.backgroundColor().rgba() : 0;
        state.size = text.size();
        state.horizontal = int(text.horizontalAlignment());
        state.vertical = int(text.verticalAlignment());
        break;
    }
    case Symbol::Kind::SimpleLine:
    case Symbol::Kind::Model:
        break;
    }
    return state;
}

const OverlayCollector::SymbolEntry &OverlayCollector::billboardOf(const MarkerSymbol &symbol)
{
    SymbolEntry &entry = m_symbols[&symbol];
    SymbolState state = stateOf(symbol, m_devicePixelRatio);
    if (!entry.imageKey.isNull() && entry.state == state) {
        m_images->keep(entry.imageKey);
        return entry;
    }
    entry.state = std::move(state);
    entry.rect = SymbolLayout::footprint(symbol, QPointF(0.0, 0.0));
    switch (symbol.kind()) {
    case Symbol::Kind::SimpleMarker:
        entry.imageKey =
            m_images->marker(static_cast<const SimpleMarkerSymbol &>(symbol), m_devicePixelRatio);
        break;
    case Symbol::Kind::PictureMarker:
        entry.imageKey =
            m_images->picture(static_cast<const PictureMarkerSymbol &>(symbol), m_devicePixelRatio);
        break;
    default:
        entry.imageKey = m_images->text(static_cast<const TextSymbol &>(symbol), entry.rect.size(),
                                        m_devicePixelRatio);
        break;
    }
    if (entry.imageKey.isNull()) {
        entry.imageKey = QStringLiteral("");
    }
    return entry;
}

void OverlayCollector::collectGraphic(const GraphicsOverlay &overlay, const Graphic &graphic,
                                      FrameDescription *frame)
{
    const Renderer *renderer = overlay.renderer();
    const Symbol *symbol = SymbolPlacement::symbolOf(graphic, renderer);
    if (!symbol) {
        return;
    }
    const PositionEntry &positions =
        positionsOf(graphic, overlay.sceneProperties().surfacePlacement());
    if (!positions.valid || positions.ecef->empty()) {
        return;
    }

    if (symbol->kind() == Symbol::Kind::SimpleLine) {
        const auto *line = static_cast<const SimpleLineSymbol *>(symbol);
        if (!SymbolPlacement::drawsLine(*line) || positions.ecef->size() < 2) {
            return;
        }
        frame->lines.push_back(
            LineItem{positions.ecef, line->color(), line->width(), line->style()});
        return;
    }

    // Points carry every other kind of symbol.
    if (positions.geometry.geometryType() != GeometryType::Point) {
        return;
    }
    const Vec3d &ecef = positions.ecef->front();
    if (symbol->kind() == Symbol::Kind::Model) {
        const auto *model = static_cast<const ModelSceneSymbol *>(symbol);
        std::shared_ptr<const ModelMesh> mesh = SymbolPlacement::modelOf(*model, m_models);
        if (!mesh) {
            return;
        }
        const Vertex &vertex = positions.geometry.vertices().front();
        ModelItem item;
        item.mesh = std::move(mesh);
        item.ecef = ecef;
        item.frame = Geodesy::enuFrame(vertex.x, vertex.y);
        if (renderer) {
            item.headingDeg = renderer->headingFor(&graphic);
            item.pitchDeg = renderer->pitchFor(&graphic);
            item.rollDeg = renderer->rollFor(&graphic);
        }
        item.scale = model->scale();
        frame->models.push_back(std::move(item));
        return;
    }
    const SymbolEntry &billboard = billboardOf(*static_cast<const MarkerSymbol *>(symbol));
    if (!billboard.imageKey.isEmpty() && SymbolPlacement::drawsFootprint(billboard.rect)) {
        frame->billboards.push_back(BillboardItem{ecef, billboard.rect, billboard.imageKey});
    }
}

} // namespace Globe
