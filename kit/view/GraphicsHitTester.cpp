/*
 * Measures in pixels how far a point on the screen is from what each visible graphic draws, and
 * returns the graphics within a tolerance. identify stores the pixel and collects the hits in
 * members, so a tester serves one call at a time. distanceTo picks the measure by symbol: clipped
 * segments for a line, a projected sphere for a model, the laid-out footprint for other markers.
 * The hits are sorted before the costly ground test, which then runs on just as many as the answer
 * needs.
 */
#include "view/GraphicsHitTester.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Globe/GraphicsOverlay.h"
#include "Globe/ModelSceneSymbol.h"
#include "Globe/PictureMarkerSymbol.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "data/ModelLibrary.h"
#include "graphics/SymbolLayout.h"
#include "graphics/SymbolPlacement.h"

namespace Globe {

namespace {

constexpr double kMiss = std::numeric_limits<double>::infinity();

// Drops a perpendicular from p onto the line and clamps its foot to the segment. For p (5, 3), a
// (0, 0) and b (4, 0), s is 20 / 16, clamped to 1, so the distance is measured to b: about 3.16. A
// segment of no length is treated as the point a.
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    const double s = lengthSquared > 0.0
                         ? std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0)
                         : 0.0;
    const QPointF nearest = a + ab * s;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// How far from its anchor a marker of known size can reach; negative when not known ahead.
double markerReachPx(const Symbol &symbol)
{
    // The cast is unchecked: distanceTo deals with lines and models before it calls this.
    const auto &marker = static_cast<const MarkerSymbol &>(symbol);
    const double offset = std::hypot(double(marker.offsetX()), double(marker.offsetY()));
    switch (symbol.kind()) {
    case Symbol::Kind::SimpleMarker:
        // Half the diagonal of a square with sides of the marker's size: a size of 12 reaches
        // about 8.5 pixels, however the marker is turned.
        return offset + static_cast<const SimpleMarkerSymbol &>(symbol).size() * std::sqrt(0.5);
    case Symbol::Kind::PictureMarker: {
        const auto &picture = static_cast<const PictureMarkerSymbol &>(symbol);
        return offset + 0.5 * std::hypot(double(picture.width()), double(picture.height()));
    }
    default:
        return -1.0;
    }
}

bool isScreenFacing(const Symbol &symbol)
{
    return symbol.kind() == Symbol::Kind::SimpleMarker ||
           symbol.kind() == Symbol::Kind::PictureMarker || symbol.kind() == Symbol::Kind::Text;
}

} // namespace

GraphicsHitTester::GraphicsHitTester(const ViewProjection &projection, const Surface *surface,
                                     ModelLibrary &models)
    : m_projection(projection), m_models(models), m_surface(surface),
      m_occlusion(projection, surface)
{
}

QList<Graphic *> GraphicsHitTester::identify(const GraphicsOverlay &overlay, const QPointF &pixel,
                                             double tolerance, int maxResults)
{
    m_pixel = pixel;
    m_hits.clear();
    // An infinite tolerance would let in every miss, as infinity <= infinity holds.
    if (!std::isfinite(tolerance) || tolerance < 0.0) {
        return {};
    }
    const GraphicListModel &graphics = *overlay.graphics();
    const Renderer *renderer = overlay.renderer();
    const SurfacePlacement placement = overlay.sceneProperties().surfacePlacement();
    for (int i = 0; i < graphics.size(); ++i) {
        Graphic *graphic = graphics.at(i);
        if (!graphic->isVisible()) {
            continue;
        }
        const Symbol *symbol = SymbolPlacement::symbolOf(*graphic, renderer);
        if (!symbol) {
            continue;
        }
        Vec3d anchor;
        const double distance = distanceTo(*graphic, *symbol, placement, tolerance, &anchor);
        // A miss is infinitely far, beyond any tolerance.
        if (distance <= tolerance) {
            // For a line the anchor was not set by distanceTo; it is read below for screen-facing
            // symbols alone.
            m_hits.push_back(Hit{distance, i, graphic, isScreenFacing(*symbol), anchor});
        }
    }
    // Nearest first; of equals the one drawn later, on top.
    std::sort(m_hits.begin(), m_hits.end(), [](const Hit &a, const Hit &b) {
        // The distances are compared exactly, since calling near values equal would break the
        // strict order std::sort needs. Two markers that both cover the pixel are at 0, and the
        // one with order 7 comes before the one with order 3.
        return a.distancePx != b.distancePx ? a.distancePx < b.distancePx : a.order > b.order;
    });
    // The ground test marches rays, so only as many candidates as the answer takes face it.
    QList<Graphic *> found;
    for (const Hit &hit : m_hits) {
        // Counts what was found, not what was tried: with maxResults at 1 and the nearest marker
        // behind a hill, the next candidate is returned.
        if (found.size() >= maxResults) {
            break;
        }
        if (hit.screenFacing && m_occlusion.hides(hit.anchor)) {
            continue;
        }
        found.append(hit.graphic);
    }
    return found;
}

bool GraphicsHitTester::place(const Vertex &vertex, SurfacePlacement placement, Vec3d *ecef) const
{
    return SymbolPlacement::place(vertex, placement, m_surface, ecef);
}

double GraphicsHitTester::distanceTo(const Graphic &graphic, const Symbol &symbol,
                                     SurfacePlacement placement, double tolerance,
                                     Vec3d *anchor) const
{
    const Geometry geometry = graphic.geometry();
    const QVector<Vertex> &vertices = geometry.vertices();
    if (vertices.isEmpty()) {
        return kMiss;
    }
    // With a width of 4, a pixel 5 away from the centre line is 3 away from the drawn line, and
    // one 1 away is on it, at 0.
    if (symbol.kind() == Symbol::Kind::SimpleLine) {
        const auto &line = static_cast<const SimpleLineSymbol &>(symbol);
        if (!SymbolPlacement::drawsLine(line) ||
            geometry.geometryType() != GeometryType::Polyline) {
            return kMiss;
        }
        // The width is drawn centred on the line.
        return std::max(0.0, distanceToLine(vertices, placement) - line.width() / 2.0);
    }
    // The symbols from here on stand at a single point, so with any other geometry they draw
    // nothing.
    if (geometry.geometryType() != GeometryType::Point) {
        return kMiss;
    }
    QPointF projected;
    double depth = 0.0;
    // The order matters: project reads the anchor that place has just written.
    if (!place(vertices.first(), placement, anchor) ||
        !m_projection.project(*anchor, &projected, &depth)) {
        return kMiss;
    }
    if (symbol.kind() == Symbol::Kind::Model) {
        // The model's bounds: a sphere about its origin, as large as its farthest vertex. A
        // model that is not drawn (loading, unreadable, broken) is not found.
        const auto &model = static_cast<const ModelSceneSymbol &>(symbol);
        const std::shared_ptr<const ModelMesh> mesh = SymbolPlacement::modelOf(model, &m_models);
        if (!mesh) {
            return kMiss;
        }
        const double radiusM = model.scale() * mesh->boundingRadius;
        const QPointF d = m_pixel - projected;
        // The radius is turned into pixels at the depth of the model's origin. A sphere of 20 m at
        // 1.2 pixels per metre covers 24 pixels, so a pixel 30 from the centre is 6 away.
        return std::max(0.0,
                        std::hypot(d.x(), d.y()) - radiusM * m_projection.pixelsPerMetreAt(depth));
    }
    const double reach = markerReachPx(symbol);
    if (reach >= 0.0) {
        const QPointF d = m_pixel - projected;
        // Saves laying out the symbol when the pixel is clearly too far. With a reach of 8.5 and a
        // tolerance of 4, a pixel 13 to the side is out. Each axis is tested alone, which lets
        // some corners through to the exact measure but turns away nothing within the tolerance.
        if (std::abs(d.x()) > reach + tolerance || std::abs(d.y()) > reach + tolerance) {
            return kMiss;
        }
    }
    const auto &marker = static_cast<const MarkerSymbol &>(symbol);
    // What draws nothing (an unreadable picture, an empty text, a zero size) is not hit.
    if (symbol.kind() == Symbol::Kind::PictureMarker &&
        static_cast<const PictureMarkerSymbol &>(symbol).image().isNull()) {
        return kMiss;
    }
    if (!SymbolPlacement::drawsFootprint(SymbolLayout::footprint(marker, projected))) {
        return kMiss;
    }
    return SymbolLayout::distanceTo(marker, projected, m_pixel);
}

double GraphicsHitTester::distanceToLine(const QVector<Vertex> &vertices,
                                         SurfacePlacement placement) const
{
    const double nearPlane = m_projection.nearPlaneM();
    const Vec3d eye = m_projection.eye();
    const Vec3d forward = m_projection.forward();
    // A line with a vertex that cannot be placed is not drawn at all.
    std::vector<Vec3d> points(size_t(vertices.size()));
    for (int i = 0; i < vertices.size(); ++i) {
        if (!place(vertices[i], placement, &points[size_t(i)])) {
            return kMiss;
        }
    }
    // Stays a miss for a line of one vertex, which has no segment. An empty line was turned away
    // by distanceTo, so front() is valid.
    double best = kMiss;
    Vec3d previous = points.front();
    for (size_t i = 1; i < points.size(); ++i) {
        const Vec3d current = points[i];
        Vec3d a = previous;
        Vec3d b = current;
        // Kept before clipping, so that the next segment starts at the true vertex and not at a
        // point on the near plane.
        previous = current;
        // Clip the segment to the part in front of the near plane, as drawing does.
        const double depthA = (a - eye).dot(forward);
        const double depthB = (b - eye).dot(forward);
        if (depthA < nearPlane && depthB < nearPlane) {
            continue;
        }
        // Without the clip, an end behind the eye would fail to project and the visible part of
        // the segment would be lost. With the plane at 10 and depths of -5 and 25, a moves by 15 /
        // 30, halfway to b. The depths lie on different sides of the plane, so their difference is
        // not 0.
        if (depthA < nearPlane) {
            a = a + (b - a) * ((nearPlane - depthA) / (depthB - depthA));
        } else if (depthB < nearPlane) {
            b = b + (a - b) * ((nearPlane - depthB) / (depthA - depthB));
        }
        QPointF pa;
        QPointF pb;
        if (m_projection.project(a, &pa) && m_projection.project(b, &pb)) {
            best = std::min(best, distanceToSegment(m_pixel, pa, pb));
        }
    }
    return best;
}

} // namespace Globe
