/*
 * Turns the tiles chosen for a view into vertex arrays and keeps them from frame to frame. Each
 * selection looks its tiles up in the cache, builds those not found there and then lets the cache
 * evict. Meshes are handed out as shared pointers, so a caller's mesh outlives its removal from
 * the cache. Vertices come as grid rows first and then four skirt edges, an order the shared index
 * list depends on. Cached meshes and the tile selection both rest on the heights, so invalidating
 * covers both.
 */
#include "scene/GlobeTiles.h"

#include <algorithm>
#include <cmath>

#include "geometry/Geodesy.h"

namespace Globe {

namespace {

constexpr quint64 kKeepUnusedFrames = 300;
constexpr int kMaxCachedMeshes = 3000;

// A row of n cells has n + 1 vertices.
constexpr int kGridSide = GlobeTiles::kGridSegments + 1;
constexpr int kGridVertices = kGridSide * kGridSide;

double gridStepDeg(const TileKey &key)
{
    return key.sizeDeg() / GlobeTiles::kGridSegments;
}

int gridIndex(int i, int j)
{
    // Row by row, with i running east and j running south from the tile's north-west corner.
    return j * kGridSide + i;
}

/// The grid vertex under skirt vertex `s` of edge `edge` (north, south, west, east).
int edgeGridIndex(int edge, int s)
{
    // The index list and the mesh builder both use this mapping, which ties each skirt vertex to
    // the grid vertex above it. Changing the edge order in only one of them would join skirts to
    // the wrong edges.
    switch (edge) {
    case 0:
        return gridIndex(s, 0);
    case 1:
        return gridIndex(s, GlobeTiles::kGridSegments);
    case 2:
        return gridIndex(0, s);
    default:
        return gridIndex(GlobeTiles::kGridSegments, s);
    }
}

} // namespace

GlobeTiles::GlobeTiles() : m_cache(kMaxCachedMeshes, kKeepUnusedFrames)
{
}

const std::vector<quint16> &GlobeTiles::indices()
{
    // Built once, on the first call, since the tiles differ in position but not in how their
    // vertices connect. The 16-bit indices limit a mesh to 65536 vertices, skirts included.
    static const std::vector<quint16> list = [] {
        std::vector<quint16> made;
        for (int j = 0; j < kGridSegments; ++j) {
            for (int i = 0; i < kGridSegments; ++i) {
                const auto a = quint16(gridIndex(i, j));
                const auto b = quint16(gridIndex(i + 1, j));
                const auto c = quint16(gridIndex(i, j + 1));
                const auto d = quint16(gridIndex(i + 1, j + 1));
                // a and b are the northern corners of the cell, c and d the southern ones; both
                // triangles run counter-clockwise seen from above.
                made.insert(made.end(), {a, c, b, b, c, d});
            }
        }
        for (int edge = 0; edge < 4; ++edge) {
            for (int s = 0; s < kGridSegments; ++s) {
                const auto top0 = quint16(edgeGridIndex(edge, s));
                const auto top1 = quint16(edgeGridIndex(edge, s + 1));
                // Skirt vertices follow the grid, one run of kGridSide per edge: vertex 3 of edge
                // 2 is kGridVertices + 2 * kGridSide + 3.
                const auto low0 = quint16(kGridVertices + edge * kGridSide + s);
                const auto low1 = quint16(low0 + 1);
                made.insert(made.end(), {top0, top1, low0, top1, low1, low0});
            }
        }
        return made;
    }();
    return list;
}

int GlobeTiles::vertexCount()
{
    return kGridVertices + 4 * kGridSide;
}

std::shared_ptr<const TileMesh>
GlobeTiles::buildMesh(const TileKey &key, const HeightFunction &heightAt, int generation)
{
    auto mesh = std::make_shared<TileMesh>();
    mesh->key = key;
    mesh->generation = generation;
    const double size = key.sizeDeg();
    const double west = key.west();
    const double north = key.north();
    // Positions are stored relative to the tile's centre on the ellipsoid. Earth-centred
    // coordinates run to millions of metres, where a float only resolves about half a metre; the
    // subtraction is done in double before the narrowing.
    mesh->origin = Geodesy::toEcef(west + size / 2.0, north - size / 2.0, 0.0);
    const double step = gridStepDeg(key);
    // Detail coordinates restart at each tile's corner, keeping only the fraction of the
    // corner's global coordinate, so they stay small in float and match across tiles.
    const double detailWest = west * kDetailRepeatsPerDeg - std::floor(west * kDetailRepeatsPerDeg);
    // floor, unlike truncation, keeps the fraction between 0 and 1 south of the equator too: 11.25
    // degrees gives 562.5 and so 0.5, and -11.25 gives -562.5 + 563 = 0.5.
    const double detailNorth =
        north * kDetailRepeatsPerDeg - std::floor(north * kDetailRepeatsPerDeg);
    // The north-south length of a cell. The east-west length shrinks with the cosine of the
    // latitude and is worked out for each vertex.
    const double cellM = Geodesy::equatorialRadius() * step * kDegToRad;
    const double skirtM = TileSelection::skirtDepthM(key);

    // One ring of samples beyond the tile, so that slopes at its edges match the neighbours'.
    constexpr int kRing = kGridSide + 2;
    std::vector<double> heights(size_t(kRing * kRing));
    // Indices run from -1 to kGridSide, so the +1 in the array index puts sample (-1, -1) at
    // position 0.
    for (int j = -1; j <= kGridSide; ++j) {
        for (int i = -1; i <= kGridSide; ++i) {
            const double lon = west + i * step;
            // Beyond a pole the ring repeats the pole's latitude. Longitudes are not wrapped, so
            // the height function can be asked one step past the tile's west or east side.
            const double lat = std::clamp(north - j * step, -90.0, 90.0);
            const double h = heightAt ? heightAt(lon, lat) : 0.0;
            // A missing function or a height that is not finite counts as 0, since one NaN would
            // also spoil the slopes of the neighbouring vertices.
            heights[size_t((j + 1) * kRing + i + 1)] = std::isfinite(h) ? h : 0.0;
        }
    }
    auto heightOf = [&heights](int i, int j) { return heights[size_t((j + 1) * kRing + i + 1)]; };

    mesh->vertices.reserve(size_t(vertexCount() * kFloatsPerVertex));
    auto append = [&](int i, int j, double drop) {
        const double lon = west + i * step;
        const double lat = north - j * step;
        const double h = heightOf(i, j) - drop;
        const Vec3d p = Geodesy::toEcef(lon, lat, h) - mesh->origin;
        // Skirts take the slope of the edge above them, so they shade like the ground.
        const double eastM = std::max(cellM * std::cos(lat * kDegToRad), 1e-3);
        // Central difference across two cells: heights of 100 and 120 m with 50 m cells give 20 /
        // 100 = 0.2. The cell width has a lower bound because the cosine reaches zero at the
        // poles.
        const double slopeEast = (heightOf(i + 1, j) - heightOf(i - 1, j)) / (2.0 * eastM);
        // Row j - 1 lies to the north, so a positive value means ground rising northwards.
        const double slopeNorth = (heightOf(i, j - 1) - heightOf(i, j + 1)) / (2.0 * cellM);
        mesh->vertices.insert(mesh->vertices.end(),
                              {float(p.x), float(p.y), float(p.z), float((lon + 180.0) / 360.0),
                               float((90.0 - lat) / 180.0),
                               float(detailWest + i * step * kDetailRepeatsPerDeg),
                               float(detailNorth - j * step * kDetailRepeatsPerDeg),
                               float(slopeEast), float(slopeNorth)});
    };
    for (int j = 0; j < kGridSide; ++j) {
        for (int i = 0; i < kGridSide; ++i) {
            append(i, j, 0.0);
        }
    }
    for (int edge = 0; edge < 4; ++edge) {
        for (int s = 0; s < kGridSide; ++s) {
            const int index = edgeGridIndex(edge, s);
            // Splits the grid index back into column and row; the skirt vertex differs from the
            // one above it only by its lower height.
            append(index % kGridSide, index / kGridSide, skirtM);
        }
    }
    return mesh;
}

std::vector<std::shared_ptr<const TileMesh>> GlobeTiles::select(const ViewProjection &projection,
                                                                const HeightFunction &heightAt,
                                                                bool hasTerrain, int imageryMaxZoom)
{
    // Opens the cache's frame before the lookups; eviction follows them, once this view's meshes
    // have been looked up.
    m_cache.nextFrame();
    std::vector<std::shared_ptr<const TileMesh>> tiles;
    for (const TileKey &key :
         m_selection.select(projection, heightAt, hasTerrain, imageryMaxZoom)) {
        tiles.push_back(meshFor(key, heightAt));
    }
    m_cache.evict();
    return tiles;
}

std::shared_ptr<const TileMesh> GlobeTiles::meshFor(const TileKey &key,
                                                    const HeightFunction &heightAt)
{
    // A reference to the cache's own slot, so the assignment below stores the new mesh. The height
    // function runs while it is held and must not change this cache.
    std::shared_ptr<const TileMesh> &mesh = m_cache[key.packed()];
    if (!mesh) {
        mesh = buildMesh(key, heightAt, m_generation);
    }
    return mesh;
}

void GlobeTiles::invalidate()
{
    m_cache.clear();
    m_selection.invalidate();
    ++m_generation;
}

void GlobeTiles::invalidate(const std::vector<QRectF> &lonLatAreas)
{
    // Neighbours that only share an edge with a changed area are rebuilt too: their edge
    // vertices must keep matching the tiles inside it.
    m_cache.eraseIf([&lonLatAreas](quint64 key) {
        return TileSelection::touchesAny(TileKey::unpacked(key), lonLatAreas);
    });
    m_selection.invalidate(lonLatAreas);
    // Meshes outside the areas stay cached with the generation they were built in; those rebuilt
    // from now on carry the new number.
    ++m_generation;
}

} // namespace Globe
