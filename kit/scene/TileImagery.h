#pragma once

#include <algorithm>
#include <array>

#include "data/WebMercator.h"
#include "scene/TileMesh.h"

namespace Globe {

/// What one globe tile draws of a Web Mercator imagery service: up to four uploaded tiles
/// (coarser first, each drawn where the finer ones do not reach), each as its offset from
/// the globe tile's reference corner in Web Mercator world units (the world is 1 x 1, y
/// southwards), its scale (2^zoom) and its texture layer. The reference corner is the
/// tile's west edge at its northern latitude clamped to the Mercator limit.
struct TileImagery
{
    static constexpr int kMaxPieces = 4;

    struct Piece
    {
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float scale = 1.0f;
        float layer = 0.0f;
        /// How much of the detail texture shows over it: none where its pixels match the
        /// screen, more the coarser it is.
        float detail = 0.0f;
    };

    /// The latitude (degrees) of a globe tile's reference corner.
    static double referenceLatitude(const TileKey &key)
    {
        return std::clamp(key.north(), -WebMercator::kMaxLatitudeDeg, WebMercator::kMaxLatitudeDeg);
    }

    int count = 0;
    std::array<Piece, kMaxPieces> pieces{};
};

} // namespace Globe
