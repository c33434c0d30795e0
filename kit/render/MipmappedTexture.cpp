/*
 * Builds a texture from a picture and fills each mipmap level from the CPU, halving the previous
 * level as it goes down the chain. The levels must be made in order, since each is computed from
 * the one before it.
 */
#include "render/MipmappedTexture.h"

#include <QOpenGLPixelTransferOptions>

#include <algorithm>

namespace Globe {

namespace {

/// The next smaller level: each texel the mean of the two by two (at an odd edge, the
/// remaining one or two) texels it covers.
QImage halved(const QImage &level)
{
    const int width = std::max(1, level.width() / 2);
    const int height = std::max(1, level.height() / 2);
    QImage smaller(width, height, QImage::Format_RGBA8888);
    // The clamps matter once a side has shrunk to 1: both samples then fall on the same row or
    // column, which counts twice in the mean.
    for (int y = 0; y < height; ++y) {
        const int y0 = std::min(2 * y, level.height() - 1);
        const int y1 = std::min(2 * y + 1, level.height() - 1);
        const uchar *top = level.constScanLine(y0);
        const uchar *bottom = level.constScanLine(y1);
        uchar *out = smaller.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int x0 = 4 * std::min(2 * x, level.width() - 1);
            const int x1 = 4 * std::min(2 * x + 1, level.width() - 1);
            // Adding 2 rounds to the nearest value: 10, 11, 11 and 11 sum to 43, and 45 / 4 gives
            // 11.
            for (int c = 0; c < 4; ++c) {
                out[4 * x + c] =
                    uchar((top[x0 + c] + top[x1 + c] + bottom[x0 + c] + bottom[x1 + c] + 2) / 4);
            }
        }
    }
    return smaller;
}

} // namespace

std::unique_ptr<QOpenGLTexture> MipmappedTexture::create(const QImage &image)
{
    QImage level = image.convertToFormat(QImage::Format_RGBA8888);
    auto texture = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
    // With automatic generation on, setting level 0 would make the driver build the chain itself.
    texture->setAutoMipMapGenerationEnabled(false);
    texture->setFormat(QOpenGLTexture::RGBA8_UNorm);
    texture->setSize(level.width(), level.height());
    // Must precede allocateStorage, which fixes the number of levels. A picture of 2700 by 1350
    // gets 12.
    texture->setMipLevels(texture->maximumMipLevels());
    texture->allocateStorage(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8);
    QOpenGLPixelTransferOptions rows;
    rows.setAlignment(4);
    for (int mip = 0; mip < texture->mipLevels(); ++mip) {
        if (mip > 0) {
            level = halved(level);
        }
        texture->setData(mip, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, level.constBits(),
                         &rows);
    }
    texture->setMinMagFilters(QOpenGLTexture::LinearMipMapLinear, QOpenGLTexture::Linear);
    return texture;
}

} // namespace Globe
