#include "scene/ImageryCoverage.h"

#include <algorithm>
#include <cmath>

namespace Globe {

namespace {

/// The area's latitude nearest the equator, where its pixels are largest.
double widestLatitude(const QRectF &area)
{
    if (area.top() <= 0.0 && area.bottom() >= 0.0) {
        return 0.0;
    }
    return std::abs(area.top()) < std::abs(area.bottom()) ? area.top() : area.bottom();
}

} // namespace

int ImageryCoverage::zoomFor(double metresPerPixel, double latitude, int maxZoom)
{
    if (!(metresPerPixel > 0.0) || !std::isfinite(latitude)) {
        return 0;
    }
    const double zoom = std::log2(WebMercator::metresPerPixel(0, latitude) / metresPerPixel);
    return int(std::clamp(std::round(zoom), 0.0, double(maxZoom)));
}

std::vector<WebMercator::TileKey> ImageryCoverage::tilesOver(const QRectF &lonLatArea, int zoom)
{
    const double limit = WebMercator::kMaxLatitudeDeg;
    const double south = std::max(lonLatArea.top(), -limit);
    const double north = std::min(lonLatArea.bottom(), limit);
    const double west = std::max(lonLatArea.left(), -180.0);
    const double east = std::min(lonLatArea.right(), 180.0);
    std::vector<WebMercator::TileKey> tiles;
    if (!(south < north) || !(west < east)) {
        return tiles;
    }
    const int last = (1 << zoom) - 1;
    // The far edges belong to the next tile; step back from them a little.
    const int x0 = std::clamp(int(WebMercator::tileX(zoom, west)), 0, last);
    const int x1 = std::clamp(int(WebMercator::tileX(zoom, east) - 1e-9), 0, last);
    const int y0 = std::clamp(int(WebMercator::tileY(zoom, north)), 0, last);
    const int y1 = std::clamp(int(WebMercator::tileY(zoom, south) - 1e-9), 0, last);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            tiles.push_back(WebMercator::TileKey{zoom, x, y});
        }
    }
    return tiles;
}

bool ImageryCoverage::needsSplit(const QRectF &lonLatArea, double metresPerPixel, int maxZoom)
{
    const int zoom = zoomFor(metresPerPixel, widestLatitude(lonLatArea), maxZoom);
    return int(tilesOver(lonLatArea, zoom).size()) > kMaxPieces;
}

ImageryCoverage::Choice ImageryCoverage::choose(const QRectF &lonLatArea, double metresPerPixel,
                                                int maxZoom, const Holds &holds,
                                                const Holds &absent)
{
    Choice choice;
    int zoom = zoomFor(metresPerPixel, widestLatitude(lonLatArea), maxZoom);
    std::vector<WebMercator::TileKey> tiles = tilesOver(lonLatArea, zoom);
    if (tiles.empty()) {
        return choice;
    }
    // A globe tile that could not be split draws coarser imagery rather than too many pieces.
    while (int(tiles.size()) > kMaxPieces && zoom > 0) {
        tiles = tilesOver(lonLatArea, --zoom);
    }
    choice.zoom = zoom;
    for (WebMercator::TileKey tile : tiles) {
        while (absent && tile.zoom > 0 && absent(tile)) {
            tile = tile.ancestor(1);
        }
        int up = 0;
        while (up <= tile.zoom && !holds(tile.ancestor(up))) {
            ++up;
        }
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
