/*
 * Turns Terrarium pictures into grids of heights in metres and finds which tile covers a place.
 * fromPng() checks the format and size before decoding, then hands the picture to fromImage(),
 * which converts each pixel with decode() and refuses the whole tile at the first bad one.
 * Failures return a null tile, one with side 0.
 */
#include "data/TerrariumTile.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

#include "geometry/Geodesy.h"

namespace Globe {

double TerrariumTile::decode(QRgb rgb)
{
    // For example (128, 10, 128) is 32768 + 10 + 0.5 - 32768 = 10.5 m.
    return qRed(rgb) * 256.0 + qGreen(rgb) + qBlue(rgb) / 256.0 - 32768.0;
}

bool TerrariumTile::keyAt(int zoom, double longitude, double latitude, Key *key)
{
    // On false the key is left untouched.
    if (!std::isfinite(longitude) || !std::isfinite(latitude) ||
        std::abs(latitude) > WebMercator::kMaxLatitudeDeg || zoom < 0 || zoom > kMaxZoom) {
        return false;
    }
    const int count = 1 << zoom;
    const double wrapped = Geodesy::wrapLongitude(longitude);
    key->zoom = zoom;
    // The clamp keeps a place on the far edge, where the floor can equal count, in the last tile.
    key->x = std::clamp(int(std::floor(WebMercator::tileX(zoom, wrapped))), 0, count - 1);
    key->y = std::clamp(int(std::floor(WebMercator::tileY(zoom, latitude))), 0, count - 1);
    return true;
}

TerrariumTile TerrariumTile::fromPng(const Key &key, const QByteArray &bytes, QString *problem)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    // Without this the reader could choose another decoder from the content, whatever format was
    // named.
    reader.setAutoDetectImageFormat(false);
    // The header gives the size: a picture too large is not decoded at all.
    const QSize size = reader.size();
    if (!size.isValid()) {
        *problem = QStringLiteral("is not a PNG picture");
        return TerrariumTile();
    }
    if (size.width() > kMaxSidePx || size.height() > kMaxSidePx) {
        *problem = QStringLiteral("is larger than %1 pixels a side").arg(kMaxSidePx);
        return TerrariumTile();
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        *problem = QStringLiteral("is a broken PNG picture (%1)").arg(reader.errorString());
        return TerrariumTile();
    }
    return fromImage(key, image, problem);
}

TerrariumTile TerrariumTile::fromImage(const Key &key, const QImage &image, QString *problem)
{
    TerrariumTile tile;
    if (image.isNull() || image.width() != image.height() || image.width() < 2) {
        if (problem) {
            *problem = QStringLiteral("is not a square picture");
        }
        return tile;
    }
    // Transparent pixels are "no data" whatever their colour.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int side = argb.width();
    tile.m_heights.resize(size_t(side) * size_t(side));
    for (int row = 0; row < side; ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(row));
        for (int column = 0; column < side; ++column) {
            const double height = decode(line[column]);
            // One unusable pixel rejects the tile, so that a hole does not become a cliff in the
            // terrain.
            if (qAlpha(line[column]) != 255 || !(height >= kLowestM && height <= kHighestM)) {
                if (problem) {
                    *problem = qAlpha(line[column]) != 255
                                   ? QStringLiteral("has transparent pixels")
                                   : QStringLiteral("has heights of %1 m").arg(height);
                }
                return TerrariumTile();
            }
            // Rows follow each other from the north: at side 256, row 2 and column 3 is entry 515,
            // the layout pixel() reads.
            tile.m_heights[size_t(row) * size_t(side) + size_t(column)] = float(height);
        }
    }
    tile.m_key = key;
    tile.m_side = side;
    return tile;
}

} // namespace Globe
