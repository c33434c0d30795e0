#include "scene/TileSelection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <queue>

#include "geometry/Geodesy.h"
#include "scene/ImageryCoverage.h"

namespace Globe {

namespace {

constexpr int kMinLevel = 2;
constexpr int kMaxLevel = 20;
constexpr int kMaxTiles = 600;
constexpr double kMaxScreenErrorPx = 2.0;
/// Tiles coarser than this level are also culled by their points, not only their spheres.
constexpr int kPointCullLevel = 10;
/// The share of a tile's relief taken as the error of drawing it with one tile's grid (a
/// slope is exact, bumps between the grid's points are not).
constexpr double kTerrainErrorPerRelief = 1.0 / TileSelection::kGridSegments;
/// Lowest terrain the horizon test allows for, in metres.
constexpr double kMinTerrainM = -500.0;
/// Height ranges kept at most; past that they are measured again.
constexpr int kMaxHeightRanges = 12000;

struct Sphere
{
    Vec3d centre;
    double radius = 0.0;
};

/// A sphere around everything the tile's mesh draws: its ground between those heights, and
/// the skirts below.
Sphere boundsOf(const TileKey &key, double lowestM, double highestM)
{
    const double size = key.sizeDeg();
    const double west = key.west();
    const double north = key.north();
    Sphere sphere;
    sphere.centre = Geodesy::toEcef(west + size / 2.0, north - size / 2.0, 0.0);
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= 2; ++j) {
            const double lon = west + i * size / 2.0;
            const double lat = north - j * size / 2.0;
            for (double height : {lowestM - TileSelection::skirtDepthM(key), highestM}) {
                const double d = (Geodesy::toEcef(lon, lat, height) - sphere.centre).length();
                sphere.radius = std::max(sphere.radius, d);
            }
        }
    }
    // The surface bulges outwards between the sample points.
    const double quarter = size / 4.0 * kDegToRad;
    sphere.radius += Geodesy::equatorialRadius() * (1.0 - std::cos(quarter));
    return sphere;
}

/// Whether a whole tile lies behind one of the view's side planes: its corners, edge middles
/// and centre at its lowest and highest ground all do, by more than the surface can bulge
/// between them. Bounding spheres of large tiles reach far beyond the tiles themselves.
bool behindAPlane(const TileKey &key, double lowestM, double highestM, const Vec3d &eye,
                  const std::array<Vec3d, 4> &planes)
{
    const double half = key.sizeDeg() / 2.0;
    const double bulgeM =
        Geodesy::equatorialRadius() * (1.0 - std::cos(half * std::sqrt(0.5) * kDegToRad));
    std::array<Vec3d, 18> samples;
    size_t n = 0;
    for (int j = 0; j <= 2; ++j) {
        for (int i = 0; i <= 2; ++i) {
            for (double height : {lowestM - TileSelection::skirtDepthM(key), highestM}) {
                samples[n++] =
                    Geodesy::toEcef(key.west() + i * half, key.north() - j * half, height) - eye;
            }
        }
    }
    return std::any_of(planes.begin(), planes.end(), [&](const Vec3d &plane) {
        return std::all_of(samples.begin(), samples.end(),
                           [&](const Vec3d &sample) { return plane.dot(sample) < -bulgeM; });
    });
}

} // namespace

struct TileSelection::Selection
{
    const ViewProjection &projection;
    const HeightFunction &heightAt;
    bool hasTerrain;
    Vec3d eye;
    Vec3d eyeDirection;
    double horizonDot;
    std::array<Vec3d, 4> planes;
};

std::vector<TileKey> TileSelection::select(const ViewProjection &projection,
                                           const HeightFunction &heightAt, bool hasTerrain,
                                           int imageryMaxZoom)
{
    const Vec3d eye = projection.eye();
    const double eyeDistance = eye.length();
    const double polar = Geodesy::polarRadius() + kMinTerrainM;
    Selection selection{projection,
                        heightAt,
                        hasTerrain,
                        eye,
                        eye * (1.0 / eyeDistance),
                        polar * polar / eyeDistance,
                        {}};
    const QSizeF size = projection.viewportSize();
    const std::array<QPointF, 4> corners = {QPointF(0, 0), QPointF(size.width(), 0),
                                            QPointF(size.width(), size.height()),
                                            QPointF(0, size.height())};
    for (int k = 0; k < 4; ++k) {
        const Vec3d a = projection.rayThroughPixel(corners[size_t(k)]).direction;
        const Vec3d b = projection.rayThroughPixel(corners[size_t((k + 1) % 4)]).direction;
        Vec3d normal = a.cross(b).normalized();
        if (normal.dot(projection.forward()) < 0.0) {
            normal = -normal;
        }
        selection.planes[size_t(k)] = normal;
    }
    // Refines the tile of largest screen error first, so that a full budget leaves coarse
    // tiles far away rather than near the camera.
    struct Candidate
    {
        TileKey key;
        double errorPx;
        double metresPerPixel;
        bool operator<(const Candidate &other) const { return errorPx < other.errorPx; }
    };
    std::priority_queue<Candidate> open;
    for (int x = 0; x < 2; ++x) {
        double errorPx = 0.0;
        double metresPerPixel = 0.0;
        if (visible(TileKey{0, x, 0}, selection, &errorPx, &metresPerPixel)) {
            open.push(Candidate{TileKey{0, x, 0}, errorPx, metresPerPixel});
        }
    }
    std::vector<TileKey> leaves;
    m_metresPerPixel.clear();
    while (!open.empty()) {
        const Candidate candidate = open.top();
        open.pop();
        const int tileCount = int(leaves.size() + open.size()) + 1;
        const bool fineEnough =
            candidate.errorPx <= kMaxScreenErrorPx &&
            (imageryMaxZoom < 0 ||
             !ImageryCoverage::needsSplit(areaOf(candidate.key), candidate.metresPerPixel,
                                          imageryMaxZoom));
        if (fineEnough || candidate.key.level >= kMaxLevel || tileCount + 3 > kMaxTiles) {
            leaves.push_back(candidate.key);
            m_metresPerPixel.push_back(candidate.metresPerPixel);
            continue;
        }
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                const TileKey child{candidate.key.level + 1, candidate.key.x * 2 + dx,
                                    candidate.key.y * 2 + dy};
                double errorPx = 0.0;
                double metresPerPixel = 0.0;
                if (visible(child, selection, &errorPx, &metresPerPixel)) {
                    open.push(Candidate{child, errorPx, metresPerPixel});
                }
            }
        }
    }
    m_highestGroundM = 0.0;
    if (hasTerrain) {
        for (const TileKey &key : leaves) {
            m_highestGroundM =
                std::max(m_highestGroundM, heightRangeOf(key, selection.heightAt).highestM);
        }
    }
    if (m_heightRanges.size() > kMaxHeightRanges) {
        m_heightRanges.clear();
    }
    return leaves;
}

TileSelection::HeightRange TileSelection::heightRangeOf(const TileKey &key,
                                                        const HeightFunction &heightAt)
{
    // Sampled where the mesh has its points, so the range bounds exactly what is drawn; kept
    // until the heights change, as the selection asks every frame.
    const auto found = m_heightRanges.constFind(key.packed());
    if (found != m_heightRanges.constEnd()) {
        return *found;
    }
    HeightRange range{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    const double step = key.sizeDeg() / kGridSegments;
    for (int j = 0; j < kGridSegments + 1; ++j) {
        for (int i = 0; i < kGridSegments + 1; ++i) {
            const double h =
                heightAt ? heightAt(key.west() + i * step, key.north() - j * step) : 0.0;
            if (std::isfinite(h)) {
                range.lowestM = std::min(range.lowestM, h);
                range.highestM = std::max(range.highestM, h);
            }
        }
    }
    if (range.highestM < range.lowestM) {
        range = HeightRange{};
    }
    m_heightRanges.insert(key.packed(), range);
    return range;
}

bool TileSelection::visible(const TileKey &key, const Selection &selection, double *errorPx,
                            double *metresPerPixel)
{
    const HeightRange range =
        selection.hasTerrain ? heightRangeOf(key, selection.heightAt) : HeightRange{};
    const Sphere sphere = boundsOf(key, range.lowestM, range.highestM);
    const Vec3d toCentre = sphere.centre - selection.eye;
    if (key.level >= kMinLevel) {
        if (sphere.centre.dot(selection.eyeDirection) + sphere.radius < selection.horizonDot) {
            return false;
        }
        for (const Vec3d &plane : selection.planes) {
            if (plane.dot(toCentre) < -sphere.radius) {
                return false;
            }
        }
        if (key.level < kPointCullLevel &&
            behindAPlane(key, range.lowestM, range.highestM, selection.eye, selection.planes)) {
            return false;
        }
    }
    const double distance = std::max(toCentre.length() - sphere.radius, 1.0);
    // The finest pixels on the tile are at its point nearest below the camera, which its
    // bounding sphere would put far too near.
    const Camera &camera = selection.projection.camera();
    const QRectF area = areaOf(key);
    const Vec3d nearest =
        Geodesy::toEcef(std::clamp(camera.longitude(), area.left(), area.right()),
                        std::clamp(camera.latitude(), area.top(), area.bottom()), range.lowestM);
    *metresPerPixel = 1.0 / selection.projection.pixelsPerMetreAt(
                                std::max((nearest - selection.eye).length(), distance));
    const double cellRad = key.sizeDeg() / kGridSegments * kDegToRad;
    double errorM = Geodesy::equatorialRadius() * cellRad * cellRad / 8.0;
    errorM += (range.highestM - range.lowestM) * kTerrainErrorPerRelief;
    *errorPx = key.level < kMinLevel ? std::numeric_limits<double>::max()
                                     : errorM * selection.projection.pixelsPerMetreAt(distance);
    return true;
}

QRectF TileSelection::areaOf(const TileKey &key)
{
    const double size = key.sizeDeg();
    return QRectF(key.west(), key.north() - size, size, size);
}

bool TileSelection::touchesAny(const TileKey &key, const std::vector<QRectF> &lonLatAreas)
{
    const QRectF area = areaOf(key);
    return std::any_of(lonLatAreas.begin(), lonLatAreas.end(), [&area](const QRectF &a) {
        return a.left() <= area.right() && area.left() <= a.right() && a.top() <= area.bottom() &&
               area.top() <= a.bottom();
    });
}

double TileSelection::skirtDepthM(const TileKey &key)
{
    return 10.0 + Geodesy::equatorialRadius() * key.sizeDeg() / kGridSegments * kDegToRad * 0.1;
}

void TileSelection::invalidate()
{
    m_heightRanges.clear();
}

void TileSelection::invalidate(const std::vector<QRectF> &lonLatAreas)
{
    // Ranges elsewhere still hold: measuring every tile the selection visits again would cost
    // each arriving elevation tile a survey of the whole view.
    for (auto it = m_heightRanges.begin(); it != m_heightRanges.end();) {
        it = touchesAny(TileKey::unpacked(it.key()), lonLatAreas) ? m_heightRanges.erase(it)
                                                                  : std::next(it);
    }
}

} // namespace Globe
