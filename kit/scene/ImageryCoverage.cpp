/*
 * Turns an area and a ground resolution into the imagery tiles to draw now and those to fetch. The
 * zoom comes from the resolution at the area's latitude nearest the equator, and the split test
 * and the choice derive it alike, so they agree on when an area needs too many tiles. The choice
 * then resolves each tile against the caller's two predicates, and nothing is kept between calls.
 */
#include "scene/ImageryCoverage.h"

#include <algorithm>
#include <cmath>

namespace Globe {

namespace {

/// The area's latitude nearest the equator, where its pixels are largest.
double widestLatitude(const QRectF &area)
{
    // Latitude grows with y here, so top() is the southern edge and bottom() the northern one.
    if (area.top() <= 0.0 && area.bottom() >= 0.0) {
        return 0.0;
    }
    return std::abs(area.top()) < std::abs(area.bottom()) ? area.top() : area.bottom();
}

} // namespace

int ImageryCoverage::zoomFor(double metresPerPixel, double latitude, int maxZoom)
{
    // The negated comparison also turns away NaN.
    if (!(metresPerPixel > 0.0) || !std::isfinite(latitude)) {
        return 0;
    }
    // Each zoom halves the metres per pixel, so a ratio of 6 gives log2 = 2.58 and rounds to zoom
    // 3.
    const double zoom = std::log2(WebMercator::metresPerPixel(0, latitude) / metresPerPixel);
    return int(std::clamp(std::round(zoom), 0.0, double(maxZoom)));
}

bool ImageryCoverage::needsSplit(const QRectF &lonLatArea, double metresPerPixel, int maxZoom)
{
    const int zoom = zoomFor(metresPerPixel, widestLatitude(lonLatArea), maxZoom);
    return int(WebMercator::tilesOver(lonLatArea, zoom).size()) > kMaxPieces;
}

ImageryCoverage::Choice ImageryCoverage::choose(const QRectF &lonLatArea, double metresPerPixel,
                                                int maxZoom, const Holds &holds,
                                                const Holds &absent)
{
    Choice choice;
    int zoom = zoomFor(metresPerPixel, widestLatitude(lonLatArea), maxZoom);
    std::vector<WebMercator::TileKey> tiles = WebMercator::tilesOver(lonLatArea, zoom);
    if (tiles.empty()) {
        return choice;
    }
    // A globe tile that could not be split draws coarser imagery rather than too many pieces.
    while (int(tiles.size()) > kMaxPieces && zoom > 0) {
        tiles = WebMercator::tilesOver(lonLatArea, --zoom);
    }
    choice.zoom = zoom;
    for (WebMercator::TileKey tile : tiles) {
        // Done before the held test, so what is wanted is a tile the service may have; zoom 0 is
        // accepted unasked.
        while (absent && tile.zoom > 0 && absent(tile)) {
            tile = tile.ancestor(1);
        }
        int up = 0;
        // Ends at zoom + 1 when not even the zoom 0 ancestor is held. A zoom 5 tile held only at
        // zoom 3 gives 2.
        while (up <= tile.zoom && !holds(tile.ancestor(up))) {
            ++up;
        }
        // Several absent tiles can fall back to the same ancestor.
        const bool alreadyWanted =
            std::any_of(choice.wanted.begin(), choice.wanted.end(),
                        [&tile](const Wanted &wanted) { return wanted.key == tile; });
        if (up > 0 && !alreadyWanted) {
            choice.wanted.push_back(Wanted{tile, up});
        }
        if (up <= tile.zoom) {
            const WebMercator::TileKey drawn = tile.ancestor(up);
            if (std::find(choice.drawn.begin(), choice.drawn.end(), drawn) == choice.drawn.end()) {
                choice.drawn.push_back(drawn);
            }
        }
    }
    std::stable_sort(choice.drawn.begin(), choice.drawn.end(),
                     [](const WebMercator::TileKey &a, const WebMercator::TileKey &b) {
                         return a.zoom < b.zoom;
                     });
    return choice;
}

} // namespace Globe
