#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "data/TiledImageryProvider.h"
#include "render/ImageryTextures.h"
#include "scene/TileImagery.h"
#include "scene/TileMesh.h"
#include "scene/ViewProjection.h"

namespace Globe {

/// A tile service's imagery over the globe's tiles. In the synchronise step it chooses what
/// each globe tile draws from the tiles already uploaded (the zoom that matches the screen,
/// else the nearest uploaded ancestor), and asks the provider for what is missing, the
/// coarsest picture nearest the screen's centre first; in the frame it uploads a few of the
/// tiles that arrived, so that no frame carries many uploads.
class ImageryLayer
{
public:
    static constexpr int kUploadsPerFrame = 6;

    /// In the synchronise step: fills `imagery` (one per tile) and notes the uploads due.
    /// `metresPerPixel` is per tile, in logical pixels.
    void plan(const TiledImageryProvider &provider, const ViewProjection &projection,
              const std::vector<std::shared_ptr<const TileMesh>> &tiles,
              const std::vector<double> &metresPerPixel, double devicePixelRatio,
              std::vector<TileImagery> *imagery);
    /// In the frame, with the context current: makes the textures in the first frame that
    /// draws the service, then uploads the most wanted tiles that arrived. True when a later
    /// frame is due, to draw them or to upload the rest.
    bool upload();

    unsigned textureId() const { return m_textures.textureId(); }
    const ImageryTextures &textures() const { return m_textures; }

private:
    struct Upload
    {
        double priority = 0.0;
        quint64 key = 0;
        std::shared_ptr<const TiledImageryProvider::Tile> tile;
    };

    ImageryTextures m_textures;
    std::vector<Upload> m_uploads;
    bool m_planned = false;
};

} // namespace Globe
