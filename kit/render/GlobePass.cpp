/*
 * Draws the globe's tile meshes with depth testing, one indexed call per tile, using a shader
 * variant picked by whether the tile has imagery pieces over it and whether relief is shaded.
 * initialize() must run first, in a current GL context, to make the shared index buffer and the
 * noise texture. Each draw() then opens a frame in the buffer cache, uploads the global picture if
 * that is still due, binds the textures, sets the common uniforms once per variant, loops over the
 * tiles and evicts old buffers. Texture units are fixed: 0 the global picture, 1 the detail noise,
 * 2 the array of imagery tiles.
 */
#include "render/GlobePass.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "render/MipmappedTexture.h"
#include "render/RenderLog.h"
#include "render/ShaderProgram.h"
#include "scene/GlobeTiles.h"

namespace Globe {

namespace {

constexpr int kDetailTextureSize = 512;
// Lattice cells across the texture's width. With 512 texels a coarse cell spans 32 texels and a
// fine one 4; both divide evenly, so the pattern meets itself at the edges.
constexpr int kCoarseCells = 16;
constexpr int kFineCells = 128;
/// Altitudes (metres) between which the detail texture fades in as imagery gets coarse.
constexpr float kDetailFadeStartM = 150000.0f;
constexpr float kDetailFullM = 8000.0f;
// Largest relative change of brightness: noise from 0 to 1 scales the colour by 0.78 to 1.22 at
// full strength.
constexpr float kDetailStrength = 0.22f;
constexpr float kHazeDistanceM = 90000.0f;
constexpr float kHazeMax = 0.85f;
// Camera altitude from which there is no haze at all.
constexpr float kHazeTopM = 120000.0f;

// Needs GRID_SEGMENTS defined ahead of it. The grid position comes from gl_VertexID, so the mesh
// must keep its vertex order. With 16 segments a side has 17 points: index 40 is column 6, row 2;
// the skirts start at 289, and index 310 gives edge 1, along 4, a point on the south edge.
// Positions are relative to the eye when the matrix is applied.
const char *kVertexShader = R"(
in vec3 aPosition;
in vec2 aImagery;
in vec2 aDetail;
in vec2 aSlope;
uniform mat4 uViewProjection;
uniform vec3 uOrigin;
uniform vec3 uEye;
uniform float uHazeDistance;
uniform float uHazeMax;
out vec2 vImagery;
out vec2 vDetail;
out float vHaze;
out float vShade;
out vec2 vGrid;
void main()
{
    // Where the vertex lies on the tile's grid (0..1 eastwards and southwards), from its
    // index: the grid's points row by row, then the skirts' along the north, south, west and
    // east edges.
    int side = GRID_SEGMENTS + 1;
    int index = gl_VertexID;
    ivec2 grid = ivec2(index % side, index / side);
    if (index >= side * side) {
        int edge = (index - side * side) / side;
        int along = (index - side * side) % side;
        grid = edge == 0 ? ivec2(along, 0)
             : edge == 1 ? ivec2(along, GRID_SEGMENTS)
             : edge == 2 ? ivec2(0, along)
                         : ivec2(GRID_SEGMENTS, along);
    }
    vGrid = vec2(grid) / float(GRID_SEGMENTS);
    vec3 fromEye = aPosition + uOrigin;
#ifdef WITH_RELIEF
    // Hill shading from the north-west, relative to level ground, so flat land keeps the
    // imagery's own brightness and slopes turn lighter or darker. Per vertex: the slopes
    // come per vertex and the shade varies as slowly.
    vec3 up = normalize(fromEye + uEye);
    vec3 east = cross(vec3(0.0, 0.0, 1.0), up);
    east = length(east) > 1e-3 ? normalize(east) : vec3(0.0, 1.0, 0.0);
    vec3 north = cross(up, east);
    vec3 normal = normalize(up - aSlope.x * east - aSlope.y * north);
    vec3 light = normalize(up + 0.8 * north - 0.8 * east);
    float level = 0.4 + 0.6 * dot(up, light);
    vShade = (0.4 + 0.6 * max(dot(normal, light), 0.0)) / level;
#else
    vShade = 1.0;
#endif
    vImagery = aImagery;
    vDetail = aDetail;
    vHaze = uHazeMax * (1.0 - exp(-length(fromEye) / uHazeDistance));
    gl_Position = uViewProjection * vec4(fromEye, 1.0);
}
)";

// The loop keeps the last piece that contains the point, so pieces must come coarsest first.
// Derivatives are taken from the offset before a piece is chosen, and scaled afterwards, so the
// mip level does not jump where neighbouring pixels choose different pieces. The Mercator
// difference uses atanh(sin a) - atanh(sin b) = atanh((sin a - sin b) / (1 - sin a sin b)),
// negated because y grows southwards.
const char *kFragmentShader = R"(
in vec2 vImagery;
in vec2 vDetail;
in float vHaze;
in float vShade;
in vec2 vGrid;
uniform sampler2D uImagery;
uniform sampler2D uDetail;
uniform float uHasImagery;
uniform float uDetailStrength;
uniform vec3 uPlainColor;
uniform vec3 uHazeColor;
#ifdef WITH_TILES
uniform sampler2DArray uTiles;
uniform int uPieceCount;
// Per piece: offset x and y from the tile's reference corner (Web Mercator world units),
// scale, texture layer; and how much detail texture shows over it.
uniform vec4 uPieces[4];
uniform vec4 uPieceDetail;
// The tile's width in world units, its height in radians, its reference latitude and how
// far its north edge lies above it (radians).
uniform vec4 uTileShape;
const float kPi = 3.14159265358979;

// Web Mercator position relative to the tile's reference corner, per fragment, so that
// lines of latitude stay straight however large the tile. The difference of the projection
// at two latitudes is taken in a form that keeps its precision when they are close.
vec2 mercatorOffset()
{
    float reference = uTileShape.z;
    float below = uTileShape.w - vGrid.y * uTileShape.y;
    float latitude = reference + below;
    float rise = 2.0 * cos(reference + 0.5 * below) * sin(0.5 * below);
    float y = -atanh(clamp(rise / (1.0 - sin(latitude) * sin(reference)), -0.999999, 0.999999))
              / (2.0 * kPi);
    return vec2(vGrid.x * uTileShape.x, y);
}
#endif

void main()
{
    vec3 color = mix(uPlainColor, texture(uImagery, vImagery).rgb, uHasImagery);
    float detail = 1.0;
#ifdef WITH_TILES
    {
        vec2 offset = mercatorOffset();
        vec2 dx = dFdx(offset);
        vec2 dy = dFdy(offset);
        // The finest piece that reaches this point draws it; the offline picture where none.
        int chosen = -1;
        for (int k = 0; k < 4; ++k) {
            vec2 uv = (offset - uPieces[k].xy) * uPieces[k].z;
            if (k < uPieceCount && all(greaterThanEqual(uv, vec2(0.0))) &&
                all(lessThanEqual(uv, vec2(1.0)))) {
                chosen = k;
            }
        }
        vec4 piece = uPieces[max(chosen, 0)];
        vec2 uv = clamp((offset - piece.xy) * piece.z, 0.0, 1.0);
        vec3 tile = textureGrad(uTiles, vec3(uv, piece.w), dx * piece.z, dy * piece.z).rgb;
        if (chosen >= 0) {
            color = tile;
            detail = uPieceDetail[chosen];
        }
    }
#endif
    if (uDetailStrength > 0.0) {
        color *= 1.0 + detail * uDetailStrength * (texture(uDetail, vDetail).r - 0.5) * 2.0;
    }
#ifdef WITH_RELIEF
    color *= vShade;
#endif
    fragColor = vec4(mix(color, uHazeColor, vHaze), 1.0);
}
)";

/// Smooth value noise over `cells` x `cells` lattice cells that repeats seamlessly, sampled at
/// `size` x `size` texels.
class ValueNoise
{
public:
    // Fills the lattice from a hash of the cell's indices, not from a random source, so the
    // texture is the same on each run.
    explicit ValueNoise(int cells) : m_cells(cells), m_lattice(size_t(cells) * size_t(cells))
    {
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                // Mixing in the cell count gives the two octaves different patterns. Unsigned
                // arithmetic wraps, so the products may overflow.
                std::uint32_t h = std::uint32_t(i) * 73856093u ^ std::uint32_t(j) * 19349663u ^
                                  std::uint32_t(cells);
                h ^= h >> 13;
                h *= 0x5bd1e995u;
                h ^= h >> 15;
                // The low 16 bits become a value from 0 to 1, both ends included.
                m_lattice[size_t(j) * size_t(cells) + size_t(i)] = float(h & 0xffffu) / 65535.0f;
            }
        }
    }

    /// The noise along one row of texels, added with `weight` to `row`.
    void addRow(int y, int size, float weight, float *row) const
    {
        // For 512 texels and 16 cells, row 40 gives fy = 1.25: lattice row 1, a quarter of the way
        // to row 2, which smooth() turns into a weight of 0.156.
        const float fy = float(y) * float(m_cells) / float(size);
        const int iy = int(fy);
        const float ty = smooth(fy - float(iy));
        const float *top = &m_lattice[size_t(iy % m_cells) * size_t(m_cells)];
        // The modulo makes the pattern repeat: in the last cell the next lattice row is row 0
        // again. The columns wrap the same way below.
        const float *bottom = &m_lattice[size_t((iy + 1) % m_cells) * size_t(m_cells)];
        for (int x = 0; x < size; ++x) {
            const float fx = float(x) * float(m_cells) / float(size);
            const int ix = int(fx);
            const float tx = smooth(fx - float(ix));
            const int i0 = ix % m_cells;
            const int i1 = (ix + 1) % m_cells;
            const float upper = top[i0] + (top[i1] - top[i0]) * tx;
            const float lower = bottom[i0] + (bottom[i1] - bottom[i0]) * tx;
            // Blends along x in both lattice rows, then between them along y. It adds rather than
            // assigns so that octaves pile up in one row; the caller clears the row first.
            row[x] += weight * (upper + (lower - upper) * ty);
        }
    }

private:
    // Its slope is zero at 0 and 1, so neighbouring cells join without a visible crease along the
    // lattice lines.
    static float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

    int m_cells;
    std::vector<float> m_lattice;
};

/// Two octaves of noise with a mean of one half in one texture: ground-like grain that shows
/// no features of its own.
QImage detailNoise()
{
    const ValueNoise coarse(kCoarseCells);
    const ValueNoise fine(kFineCells);
    QImage image(kDetailTextureSize, kDetailTextureSize, QImage::Format_RGBA8888);
    std::vector<float> grain(kDetailTextureSize);
    for (int y = 0; y < kDetailTextureSize; ++y) {
        std::fill(grain.begin(), grain.end(), 0.0f);
        // The two weights must add up to no more than 1: the sum then stays within 0 to 1 and fits
        // a byte when scaled by 255 below.
        coarse.addRow(y, kDetailTextureSize, 0.6f, grain.data());
        fine.addRow(y, kDetailTextureSize, 0.4f, grain.data());
        // Each row is fetched through scanLine(), and the four bytes per texel match
        // Format_RGBA8888.
        uchar *texel = image.scanLine(y);
        for (int x = 0; x < kDetailTextureSize; ++x, texel += 4) {
            const auto value = uchar(std::lround(grain[size_t(x)] * 255.0f));
            texel[0] = texel[1] = texel[2] = value;
            texel[3] = 255;
        }
    }
    return image;
}

} // namespace

GlobePass::GlobePass() = default;

GlobePass::~GlobePass() = default;

// Succeeds if the plain variant builds. The other variants compile on first use, and one that
// fails there costs only the tiles that need it.
bool GlobePass::initialize()
{
    m_vao.create();
    m_indices.create();
    m_indices.bind();
    // 16-bit indices are enough: 17 x 17 grid points and four skirts of 17 make 357 vertices.
    const std::vector<quint16> &indices = GlobeTiles::indices();
    m_indices.allocate(indices.data(), int(indices.size() * sizeof(quint16)));
    m_indices.release();
    m_detail = MipmappedTexture::create(detailNoise());
    // Detail coordinates count repeats of the texture and so run past 1.
    m_detail->setWrapMode(QOpenGLTexture::Repeat);
    return program(false, false) != nullptr;
}

// The slot is tiles * 2 + relief, so imagery tiles without relief use slot 2. draw() forms the
// same index for its own per-variant flags, and the two must agree.
QOpenGLShaderProgram *GlobePass::program(bool tiles, bool relief)
{
    // Software rasterizers run both sides of a branch, so what a tile does not need is left
    // out of its program rather than skipped at run time. Each variant builds when first used.
    Variant &variant = m_variants[size_t(tiles) * 2 + size_t(relief)];
    if (!variant.built) {
        // Set before the build, so that a variant that fails stays null and is not compiled again
        // on every tile of every frame.
        variant.built = true;
        const QByteArray vertexShader = QByteArray("#define GRID_SEGMENTS ") +
                                        QByteArray::number(GlobeTiles::kGridSegments) + '\n' +
                                        kVertexShader;
        const QByteArray fragmentShader = QByteArray(tiles ? "#define WITH_TILES\n" : "") +
                                          (relief ? "#define WITH_RELIEF\n" : "") + kFragmentShader;
        // The order of the names matches the attribute locations 0 to 3 that draw() fills by
        // number.
        variant.program =
            ShaderProgram::build("globe", vertexShader.constData(), fragmentShader.constData(),
                                 {"aPosition", "aImagery", "aDetail", "aSlope"});
    }
    return variant.program.get();
}

// Leaves the tile's vertex buffer bound on both paths, because the attribute setup that follows in
// draw() reads from whichever buffer is bound.
QOpenGLBuffer *GlobePass::bufferFor(const TileMesh &mesh)
{
    GpuTile &tile = m_gpuTiles[mesh.key.packed()];
    // A differing generation means the mesh was rebuilt under the same key. The new buffer object
    // replaces the old one, whose GL storage goes with it.
    if (!tile.buffer || tile.generation != mesh.generation) {
        tile.buffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
        tile.buffer->create();
        tile.buffer->bind();
        tile.buffer->allocate(mesh.vertices.data(), int(mesh.vertices.size() * sizeof(float)));
        tile.generation = mesh.generation;
    } else {
        tile.buffer->bind();
    }
    return tile.buffer.get();
}

void GlobePass::draw(const ViewProjection &projection,
                     const std::vector<std::shared_ptr<const TileMesh>> &tiles,
                     const QImage &imagery, bool relief,
                     const std::vector<TileImagery> &tileImagery, unsigned tileTexture)
{
    // The plain variant is the minimum: without it nothing is drawn, not even tiles whose own
    // variant might build.
    if (!program(false, false)) {
        return;
    }
    // Comes before bufferFor() touches any entry, and is paired with evict() at the end.
    m_gpuTiles.nextFrame();
    // Once a picture is uploaded, or refused for its size, later calls skip this and ignore
    // whatever `imagery` they bring.
    if (!m_imagery && !imagery.isNull() && !m_imageryRefused) {
        GLint largest = 0;
        QOpenGLContext::currentContext()->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        if (imagery.width() > largest || imagery.height() > largest) {
            m_imageryRefused = true;
            qCWarning(lcGlobeRender)
                << "Imagery of" << imagery.size() << "is larger than GL textures can be here ("
                << largest << "a side): the globe has no imagery";
        }
    }
    // Asks again because the block above may just have refused the picture.
    if (!m_imagery && !imagery.isNull() && !m_imageryRefused) {
        m_imagery = MipmappedTexture::create(imagery);
        // Longitude wraps round, so filtering across the date line blends the two edges; latitude
        // does not, and clamping keeps the poles from mixing.
        m_imagery->setWrapMode(QOpenGLTexture::DirectionS, QOpenGLTexture::Repeat);
        m_imagery->setWrapMode(QOpenGLTexture::DirectionT, QOpenGLTexture::ClampToEdge);
    }
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    // Sets the state this pass depends on at each call, since GL state is shared by everything
    // drawn in the context.
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LESS);
    gl->glDepthMask(GL_TRUE);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_CULL_FACE);

    const float altitude = float(projection.camera().altitude());
    // Runs from 0 at 150 km to 1 at 8 km and below: at 79 km it is 0.5, a detail strength of 0.11.
    // At 0 the shader skips the detail texture.
    const float fade =
        std::clamp((kDetailFadeStartM - altitude) / (kDetailFadeStartM - kDetailFullM), 0.0f, 1.0f);
    const Vec3d eyeEcef = projection.eye();
    // Set on each variant the first time this frame binds it.
    const auto bindForFrame = [&](QOpenGLShaderProgram *program) {
        // Uniforms go to the bound program, so this must come first.
        program->bind();
        program->setUniformValue("uViewProjection",
                                 projection.projectionMatrix() * projection.viewMatrix());
        program->setUniformValue("uImagery", 0);
        program->setUniformValue("uDetail", 1);
        // Variants without tiles have no such uniform; Qt ignores names a program does not use, so
        // one list serves all variants.
        program->setUniformValue("uTiles", 2);
        program->setUniformValue("uHasImagery", m_imagery ? 1.0f : 0.0f);
        program->setUniformValue("uDetailStrength", kDetailStrength * fade);
        program->setUniformValue("uPlainColor",
                                 QVector3D(kPlainColor[0], kPlainColor[1], kPlainColor[2]));
        // Only used to find the local up direction for shading, where the half-metre steps of a
        // float at Earth's radius do not matter.
        program->setUniformValue("uEye",
                                 QVector3D(float(eyeEcef.x), float(eyeEcef.y), float(eyeEcef.z)));
        // Air between the eye and the ground, thinning out as the camera climbs into space.
        program->setUniformValue("uHazeColor", QVector3D(0.72f, 0.83f, 0.95f));
        // Grows with altitude, so that climbing does not bury the ground in haze: 90 km at sea
        // level, 100 km from 10 km up.
        program->setUniformValue("uHazeDistance", kHazeDistanceM + altitude);
        // Falls linearly with altitude: 0.425 at 60 km, nothing from 120 km up.
        program->setUniformValue("uHazeMax",
                                 kHazeMax * std::clamp(1.0f - altitude / kHazeTopM, 0.0f, 1.0f));
    };
    m_vao.bind();
    gl->glActiveTexture(GL_TEXTURE2);
    gl->glBindTexture(GL_TEXTURE_2D_ARRAY, tileTexture);
    gl->glActiveTexture(GL_TEXTURE1);
    m_detail->bind();
    gl->glActiveTexture(GL_TEXTURE0);
    if (m_imagery) {
        m_imagery->bind();
    } else {
        // Keeps a complete texture on unit 0, as the shader samples it even when uHasImagery is 0
        // and the result has no weight.
        m_detail->bind();
    }
    // The index binding is part of the vertex array object's state, so it must follow
    // m_vao.bind().
    m_indices.bind();
    const Vec3d eye = projection.eye();
    const int indexCount = int(GlobeTiles::indices().size());
    const int stride = GlobeTiles::kFloatsPerVertex * sizeof(float);
    // Imagery is looked up by the tile's index, so a list of another length cannot be matched and
    // is left unused.
    const bool withTiles = tileTexture != 0 && tileImagery.size() == tiles.size();
    std::array<bool, kVariants> boundThisFrame{};
    QOpenGLShaderProgram *current = nullptr;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const TileMesh *mesh = tiles[i].get();
        // A tile with no pieces takes the cheaper variant that does not sample the array.
        const TileImagery *imageryOfTile =
            withTiles && tileImagery[i].count > 0 ? &tileImagery[i] : nullptr;
        const size_t variant = size_t(imageryOfTile != nullptr) * 2 + size_t(relief);
        QOpenGLShaderProgram *tileProgram = program(imageryOfTile != nullptr, relief);
        if (!tileProgram) {
            continue;
        }
        // A program keeps its uniforms while others are in use, so they are set only on its first
        // tile of the frame; coming back to it later needs just a bind, and staying on it nothing.
        if (!boundThisFrame[variant]) {
            boundThisFrame[variant] = true;
            bindForFrame(tileProgram);
        } else if (tileProgram != current) {
            tileProgram->bind();
        }
        current = tileProgram;
        bufferFor(*mesh);
        if (imageryOfTile) {
            setTileImagery(*tileProgram, mesh->key, *imageryOfTile);
        }
        tileProgram->enableAttributeArray(0);
        tileProgram->enableAttributeArray(1);
        tileProgram->enableAttributeArray(2);
        tileProgram->enableAttributeArray(3);
        // Nine floats per vertex, 36 bytes: position at 0, imagery at 3, detail at 5 and slope at
        // 7. Each call records the buffer that bufferFor() just bound.
        tileProgram->setAttributeBuffer(0, GL_FLOAT, 0, 3, stride);
        tileProgram->setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(float), 2, stride);
        tileProgram->setAttributeBuffer(2, GL_FLOAT, 5 * sizeof(float), 2, stride);
        tileProgram->setAttributeBuffer(3, GL_FLOAT, 7 * sizeof(float), 2, stride);
        // Subtracted in double and only then narrowed. Both vectors are millions of metres long,
        // where a float steps by half a metre and nearby ground would jitter.
        const Vec3d origin = mesh->origin - eye;
        tileProgram->setUniformValue("uOrigin",
                                     QVector3D(float(origin.x), float(origin.y), float(origin.z)));
        gl->glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    m_indices.release();
    // Null when there were no tiles or none had a working program.
    if (current) {
        current->release();
    }
    m_vao.release();
    // Clears the units from 2 down to 0, which leaves unit 0 active for whatever draws next.
    gl->glActiveTexture(GL_TEXTURE2);
    gl->glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    // After the loop, so that this frame's tiles already count as used.
    m_gpuTiles.evict();
}

// `program` must be bound and be a variant with tiles. The pieces' offsets are only right if
// referenceLatitude() here is the one ImageryLayer::plan() measured them from.
void GlobePass::setTileImagery(QOpenGLShaderProgram &program, const TileKey &key,
                               const TileImagery &imagery)
{
    const int count = imagery.count;
    program.setUniformValue("uPieceCount", count);
    const double reference = TileImagery::referenceLatitude(key);
    // For a tile of 45 degrees the width is 0.125 of the world and the height 0.785 radians. The
    // north edge's distance is taken in double before narrowing, to keep its precision on small
    // tiles.
    program.setUniformValue("uTileShape", QVector4D(float(key.sizeDeg() / 360.0),
                                                    float(key.sizeDeg() * kDegToRad),
                                                    float(reference * kDegToRad),
                                                    float((key.north() - reference) * kDegToRad)));
    // Uploaded whole; entries past `count` stay zero, and the shader skips them by uPieceCount.
    // `count` must not exceed kMaxPieces.
    QVector4D pieces[TileImagery::kMaxPieces];
    QVector4D detail;
    for (int k = 0; k < count; ++k) {
        const TileImagery::Piece &piece = imagery.pieces[size_t(k)];
        pieces[k] = QVector4D(piece.offsetX, piece.offsetY, piece.scale, piece.layer);
        detail[k] = piece.detail;
    }
    program.setUniformValueArray("uPieces", pieces, TileImagery::kMaxPieces);
    program.setUniformValue("uPieceDetail", detail);
}

} // namespace Globe
