/*
 * Translates the visible graphics of the visible overlays into the frame's lists of lines, models
 * and billboards. collect walks the overlays and their graphics in order; collectGraphic picks the
 * symbol, and place turns vertices into earth-centred positions according to the overlay's surface
 * placement. Items are appended and the frame is not cleared here, so that is up to the caller. A
 * graphic that cannot be drawn is left out without stopping the rest.
 */
#include "render/OverlayCollector.h"

#include <atomic>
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
#include "render/RenderLog.h"

namespace Globe {

namespace {

void warnOnceAboutBadPosition()
{
    static std::atomic_bool warned{false};
    // exchange returns the former value, so a single caller gets to log, even if several threads
    // arrive at once.
    if (!warned.exchange(true)) {
        qCWarning(lcGlobeRender) << "A graphic has a vertex without a position; it is left out";
    }
}

} // namespace

OverlayCollector::OverlayCollector(const Surface *surface, SymbolImages &images,
                                   double devicePixelRatio)
    : m_surface(surface), m_images(images), m_devicePixelRatio(devicePixelRatio)
{
}

void OverlayCollector::collect(const GraphicsOverlayListModel &overlays, FrameDescription *frame)
{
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
}

// Leaves `ecef` untouched when it returns false. A height that is not finite counts as 0, but
// longitude and latitude have to be finite and the latitude within 90 degrees.
bool OverlayCollector::place(const Vertex &vertex, SurfacePlacement placement, Vec3d *ecef) const
{
    if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || std::abs(vertex.y) > 90.0) {
        return false;
    }
    const double z = std::isfinite(vertex.z) ? vertex.z : 0.0;
    double height = z;
    // With ground at 300 m and a vertex z of 50, Absolute gives 50, Draped 300 (z is ignored) and
    // the remaining placement 350. Without a surface the ground is taken as 0.
    if (placement != SurfacePlacement::Absolute) {
        const double ground = m_surface ? m_surface->elevationAt(vertex.x, vertex.y) : 0.0;
        height = placement == SurfacePlacement::Draped ? ground : ground + z;
    }
    *ecef = Geodesy::toEcef(vertex.x, vertex.y, height);
    return true;
}

void OverlayCollector::collectGraphic(const GraphicsOverlay &overlay, const Graphic &graphic,
                                      FrameDescription *frame)
{
    const Renderer *renderer = overlay.renderer();
    const Symbol *symbol = graphic.symbol();
    // The graphic's own symbol wins; the renderer is asked only when there is none.
    if (!symbol && renderer) {
        symbol = renderer->symbolFor(&graphic);
    }
    if (!symbol) {
        return;
    }
    const SurfacePlacement placement = overlay.sceneProperties().surfacePlacement();
    const Geometry geometry = graphic.geometry();
    const QVector<Vertex> &vertices = geometry.vertices();
    // Guards the call to first() for point symbols further down.
    if (vertices.isEmpty()) {
        return;
    }

    // Lines are handled before the check for point geometry, since they need at least two
    // vertices.
    if (symbol->kind() == Symbol::Kind::SimpleLine) {
        const auto *line = static_cast<const SimpleLineSymbol *>(symbol);
        if (line->style() == SimpleLineSymbolStyle::Null || vertices.size() < 2) {
            return;
        }
        LineItem item;
        item.color = line->color();
        item.width = line->width();
        item.style = line->style();
        item.points.reserve(size_t(vertices.size()));
        for (const Vertex &vertex : vertices) {
            Vec3d ecef;
            // One bad vertex drops the whole line: skipping just that vertex would join its
            // neighbours by a segment that is not in the data.
            if (!place(vertex, placement, &ecef)) {
                warnOnceAboutBadPosition();
                return;
            }
            item.points.push_back(ecef);
        }
        frame->lines.push_back(std::move(item));
        return;
    }

    // Points carry every other kind of symbol.
    if (geometry.geometryType() != GeometryType::Point) {
        return;
    }
    const Vertex &vertex = vertices.first();
    Vec3d ecef;
    if (!place(vertex, placement, &ecef)) {
        warnOnceAboutBadPosition();
        return;
    }
    switch (symbol->kind()) {
    case Symbol::Kind::Model: {
        const auto *model = static_cast<const ModelSceneSymbol *>(symbol);
        std::shared_ptr<const ModelMesh> mesh = ModelLibrary::instance().mesh(model->localPath());
        // ModelPass reads the mesh of each item unchecked, so an item without one must not enter
        // the frame.
        if (!mesh) {
            return;
        }
        ModelItem item;
        item.mesh = std::move(mesh);
        item.ecef = ecef;
        item.frame = Geodesy::enuFrame(vertex.x, vertex.y);
        // The angles come from the renderer even when the graphic brings its own symbol; without a
        // renderer the item keeps its default angles.
        if (renderer) {
            item.headingDeg = renderer->headingFor(&graphic);
            item.pitchDeg = renderer->pitchFor(&graphic);
            item.rollDeg = renderer->rollFor(&graphic);
        }
        item.scale = model->scale();
        frame->models.push_back(std::move(item));
        return;
    }
    case Symbol::Kind::SimpleMarker:
    case Symbol::Kind::PictureMarker:
    case Symbol::Kind::Text: {
        const auto *marker = static_cast<const MarkerSymbol *>(symbol);
        // Laid out around the origin, so the rectangle is an offset from wherever the position
        // lands on the screen. Text also passes its size on to the image.
        const QRectF rect = SymbolLayout::footprint(*marker, QPointF(0.0, 0.0));
        QString key;
        if (symbol->kind() == Symbol::Kind::SimpleMarker) {
            // The kind decides which subclass the symbol is cast to, so kind() and the actual type
            // must agree. The key returned names the image for the billboard.
            key = m_images.marker(*static_cast<const SimpleMarkerSymbol *>(symbol),
                                  m_devicePixelRatio);
        } else if (symbol->kind() == Symbol::Kind::PictureMarker) {
            key = m_images.picture(*static_cast<const PictureMarkerSymbol *>(symbol),
                                   m_devicePixelRatio);
        } else {
            key = m_images.text(*static_cast<const TextSymbol *>(symbol), rect.size(),
                                m_devicePixelRatio);
        }
        // An empty key means there is no image to draw, and an empty rectangle would cover no
        // pixels; either way no billboard is added.
        if (!key.isEmpty() && !rect.isEmpty()) {
            frame->billboards.push_back(BillboardItem{ecef, rect, key});
        }
        return;
    }
    // Not reached, as lines have returned above.
    case Symbol::Kind::SimpleLine:
        return;
    }
}

} // namespace Globe
