/*
 * Packs pictures from left to right into horizontal shelves of one square texture and remembers
 * where each landed. The texture is created by the first picture accepted for packing. When a
 * picture is refused for lack of room, growing or clearing makes space, but both forget every
 * rectangle, so earlier pictures have to be added again. The shelf position only moves forward in
 * between; no single picture can be removed.
 */
#include "render/TextureAtlas.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>

#include "graphics/SymbolLayout.h"

namespace Globe {

namespace {

constexpr int kPaddingPx = 1;
static_assert(SymbolLayout::kMaxPictureSidePx + kPaddingPx <= TextureAtlas::kMaxSizePx,
              "every symbol picture that is drawn fits the atlas");

} // namespace

TextureAtlas::~TextureAtlas()
{
    if (m_texture != 0 && QOpenGLContext::currentContext()) {
        QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &m_texture);
    }
}

void TextureAtlas::create()
{
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    // Only level 0 is allocated, so a minifying filter without mipmaps is needed: GL's default one
    // would leave the texture incomplete.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Left undefined: each picture brings its transparent padding along.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_sizePx, m_sizePx, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
}

void TextureAtlas::clear()
{
    // Only the bookkeeping is reset. The texture keeps its old pixels until new pictures overwrite
    // them.
    m_rects.clear();
    m_shelfTop = 0;
    m_shelfHeight = 0;
    m_cursorX = 0;
}

bool TextureAtlas::grow()
{
    if (m_sizePx >= kMaxSizePx) {
        return false;
    }
    m_sizePx *= 2;
    clear();
    // The storage was allocated at the old side, so it is dropped here and the next `add`
    // allocates the doubled one. Until then `textureId` is 0.
    if (m_texture != 0) {
        QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &m_texture);
        m_texture = 0;
    }
    return true;
}

bool TextureAtlas::canHold(const QSize &size)
{
    // The padding counts, so the longest side that fits is 2047 pixels.
    return size.width() + kPaddingPx <= kMaxSizePx && size.height() + kPaddingPx <= kMaxSizePx;
}

bool TextureAtlas::add(const QString &key, const QImage &image)
{
    if (image.isNull() || !canHold(image.size())) {
        return false;
    }
    if (m_texture == 0) {
        create();
    }
    const int width = image.width() + kPaddingPx;
    const int height = image.height() + kPaddingPx;
    // Refused before the shelf is touched; a larger atlas may still take the picture.
    if (width > m_sizePx) {
        return false;
    }
    // With a side of 512 and the cursor at 500, a padded width of 21 would end at 521, so a new
    // shelf opens below the tallest picture of the current one.
    if (m_cursorX + width > m_sizePx) {
        m_shelfTop += m_shelfHeight;
        m_shelfHeight = 0;
        m_cursorX = 0;
    }
    if (m_shelfTop + height > m_sizePx) {
        return false;
    }
    // The stored rectangle leaves the padding out, while the cursor and shelf height include it.
    const QRect rect(m_cursorX, m_shelfTop, image.width(), image.height());
    m_cursorX += width;
    m_shelfHeight = std::max(m_shelfHeight, height);
    // With its padding to the right and below, so that sampling at its far edges finds
    // nothing of its neighbours.
    const QImage picture = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // Four bytes per pixel leave no gap at the end of a row, which suits both the row copy and the
    // unpack alignment of 4.
    QImage upload(width, height, QImage::Format_RGBA8888_Premultiplied);
    upload.fill(Qt::transparent);
    for (int y = 0; y < picture.height(); ++y) {
        std::copy_n(picture.constScanLine(y), picture.bytesPerLine(), upload.scanLine(y));
    }
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x(), rect.y(), width, height, GL_RGBA,
                        GL_UNSIGNED_BYTE, upload.constBits());
    // Adding a key again replaces its rectangle; the old area stays occupied until the next clear.
    m_rects.insert(key, rect);
    return true;
}

} // namespace Globe
