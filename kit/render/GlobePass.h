#pragma once

#include <QHash>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/LruCache.h"
#include "scene/TileImagery.h"
#include "scene/TileMesh.h"
#include "scene/ViewProjection.h"

namespace Globe {

/// Draws the globe's tiles, each relative to the eye from its own origin, textured with the
/// global imagery and a faint detail texture where the imagery is coarser than the screen;
/// without imagery in a plain colour; over terrain, slopes are shaded. Keeps the uploaded
/// tiles for later frames.
class GlobePass
{
public:
    /// The colour of ground without imagery, red, green and blue from 0 to 1.
    static constexpr float kPlainColor[3] = {0.17f, 0.27f, 0.36f};

    GlobePass();
    ~GlobePass();

    bool initialize();
    /// `imagery` is uploaded once when it first comes non-null; `relief` shades slopes;
    /// `tileImagery` (one per tile, or none) says which layers of the texture array
    /// `tileTexture` each tile draws over it.
    void draw(const ViewProjection &projection,
              const std::vector<std::shared_ptr<const TileMesh>> &tiles, const QImage &imagery,
              bool relief, const std::vector<TileImagery> &tileImagery = {},
              unsigned tileTexture = 0);

    bool hasImagery() const { return m_imagery != nullptr; }

private:
    struct GpuTile
    {
        std::unique_ptr<QOpenGLBuffer> buffer;
        int generation = 0;
    };

    struct Variant
    {
        std::unique_ptr<QOpenGLShaderProgram> program;
        bool built = false;
    };

    QOpenGLBuffer *bufferFor(const TileMesh &mesh);
    /// The program for tiles with or without imagery tiles over them, with or without relief;
    /// null if it does not build.
    QOpenGLShaderProgram *program(bool tiles, bool relief);
    static void setTileImagery(QOpenGLShaderProgram &program, const TileKey &key,
                               const TileImagery &imagery);

    static constexpr size_t kVariants = 4;
    std::array<Variant, kVariants> m_variants;
    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_indices{QOpenGLBuffer::IndexBuffer};
    std::unique_ptr<QOpenGLTexture> m_imagery;
    bool m_imageryRefused = false;
    std::unique_ptr<QOpenGLTexture> m_detail;
    /// Uploaded tiles past this many that no frame drew for a while are dropped.
    static constexpr size_t kMaxUploadedTiles = 1500;
    static constexpr quint64 kKeepUnusedFrames = 120;
    LruCache<quint64, GpuTile> m_gpuTiles{kMaxUploadedTiles, kKeepUnusedFrames};
};

} // namespace Globe
