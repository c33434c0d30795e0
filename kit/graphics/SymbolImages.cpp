#include "graphics/SymbolImages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

#include "Globe/PictureMarkerSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/TextSymbol.h"
#include "graphics/SymbolLayout.h"
#include "graphics/GraphicsLog.h"

namespace Globe {

namespace {

constexpr int kLabelFontPx = 13;
constexpr int kMajorLabelFontPx = 15;
constexpr int kCreditFontPx = 11;
constexpr double kCreditPaddingPx = 3.0;
constexpr double kLabelGapPx = 3.0;
constexpr double kHaloWidthPx = 3.0;
constexpr auto kImageFormat = QImage::Format_RGBA8888_Premultiplied;

QString ratioText(double devicePixelRatio)
{
    return QString::number(devicePixelRatio, 'g', 4);
}

} // namespace

QImage SymbolImages::blankImage(const QString &key, const QSizeF &box, double devicePixelRatio)
{
    // Checked in floating point before anything becomes an int or a byte count.
    const double width = std::ceil(box.width() * devicePixelRatio);
    const double height = std::ceil(box.height() * devicePixelRatio);
    const double side = SymbolLayout::kMaxPictureSidePx;
    if (width <= side && height <= side) {
        QImage image(std::max(1, int(width)), std::max(1, int(height)), kImageFormat);
        image.fill(Qt::transparent);
        return image;
    }
    if (m_refused.first(key, QStringLiteral("too large"))) {
        qCWarning(lcGlobeGraphics).noquote()
            << QStringLiteral("A symbol of %1 x %2 device pixels is larger than %3 a side and "
                              "is drawn as nothing")
                   .arg(width)
                   .arg(height)
                   .arg(SymbolLayout::kMaxPictureSidePx);
    }
    return QImage();
}

void SymbolImages::beginFrame()
{
    m_images.nextFrame();
    m_images.evict();
}

bool SymbolImages::keep(const QString &key)
{
    return m_images.find(key) != nullptr;
}

void SymbolImages::store(const QString &key, const QImage &image)
{
    m_images.insert(key, image);
}

QString SymbolImages::marker(const SimpleMarkerSymbol &symbol, double devicePixelRatio)
{
    const QString key = QStringLiteral("m|%1|%2|%3|%4")
                            .arg(int(symbol.style()))
                            .arg(symbol.color().rgba(), 0, 16)
                            .arg(double(symbol.size()))
                            .arg(ratioText(devicePixelRatio));
    if (keep(key)) {
        return key;
    }
    const double size = std::max(1.0, double(symbol.size()));
    QImage image = blankImage(key, QSizeF(size, size), devicePixelRatio);
    if (image.isNull()) {
        return QString();
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = image.width();
    const QRectF box(0.0, 0.0, side, side);
    const QColor color = symbol.color();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    switch (symbol.style()) {
    case SimpleMarkerSymbolStyle::Circle:
        painter.drawEllipse(box);
        break;
    case SimpleMarkerSymbolStyle::Square:
        painter.drawRect(box);
        break;
    case SimpleMarkerSymbolStyle::Diamond:
        painter.drawPolygon(QPolygonF({QPointF(side / 2, 0), QPointF(side, side / 2),
                                       QPointF(side / 2, side), QPointF(0, side / 2)}));
        break;
    case SimpleMarkerSymbolStyle::Triangle:
        painter.drawPolygon(
            QPolygonF({QPointF(side / 2, 0), QPointF(side, side), QPointF(0, side)}));
        break;
    case SimpleMarkerSymbolStyle::Cross:
        painter.drawRect(QRectF(side * 3 / 8, 0, side / 4, side));
        painter.drawRect(QRectF(0, side * 3 / 8, side, side / 4));
        break;
    case SimpleMarkerSymbolStyle::X:
        painter.setPen(QPen(color, side / 4, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(side * 0.1, side * 0.1), QPointF(side * 0.9, side * 0.9));
        painter.drawLine(QPointF(side * 0.9, side * 0.1), QPointF(side * 0.1, side * 0.9));
        break;
    }
    painter.end();
    store(key, image);
    return key;
}

QString SymbolImages::picture(const PictureMarkerSymbol &symbol, double devicePixelRatio)
{
    if (symbol.image().isNull() || !(symbol.width() > 0.0f) || !(symbol.height() > 0.0f)) {
        return QString();
    }
    const QString key = QStringLiteral("p|%1|%2|%3|%4")
                            .arg(symbol.image().cacheKey())
                            .arg(double(symbol.width()))
                            .arg(double(symbol.height()))
                            .arg(ratioText(devicePixelRatio));
    if (keep(key)) {
        return key;
    }
    const QImage blank = blankImage(key, QSizeF(symbol.width(), symbol.height()), devicePixelRatio);
    if (blank.isNull()) {
        return QString();
    }
    const QImage scaled = symbol.image()
                              .scaled(blank.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(kImageFormat);
    store(key, scaled);
    return key;
}

QString SymbolImages::text(const TextSymbol &symbol, const QSizeF &box, double devicePixelRatio)
{
    const QFont font = symbol.font();
    const QString key =
        QStringLiteral("t|%1|%2|%3|%4|%5x%6|%7")
            .arg(symbol.color().rgba(), 0, 16)
            .arg(symbol.backgroundColor().isValid() ? symbol.backgroundColor().rgba() : 0u, 0, 16)
            .arg(font.toString())
            .arg(ratioText(devicePixelRatio))
            .arg(box.width())
            .arg(box.height())
            .arg(symbol.text());
    if (keep(key)) {
        return key;
    }
    QImage image = blankImage(key, box, devicePixelRatio);
    if (image.isNull()) {
        return QString();
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    if (symbol.backgroundColor().isValid()) {
        painter.fillRect(QRectF(QPointF(0, 0), box), symbol.backgroundColor());
    }
    const QFontMetricsF metrics(font);
    const double left = (box.width() - metrics.horizontalAdvance(symbol.text())) / 2.0;
    const double baseline =
        (box.height() - (metrics.ascent() + metrics.descent())) / 2.0 + metrics.ascent();
    painter.setFont(font);
    painter.setPen(symbol.color());
    painter.drawText(QPointF(left, baseline), symbol.text());
    painter.end();
    store(key, image);
    return key;
}

QFont SymbolImages::labelFont(bool major)
{
    QFont font;
    font.setPixelSize(major ? kMajorLabelFontPx : kLabelFontPx);
    font.setWeight(major ? QFont::DemiBold : QFont::Normal);
    return font;
}

QFont SymbolImages::creditFont()
{
    QFont font;
    font.setPixelSize(kCreditFontPx);
    return font;
}

void SymbolImages::prepareFonts()
{
    for (const QFont &font : {creditFont(), labelFont(false), labelFont(true)}) {
        QFontMetricsF(font).horizontalAdvance(QStringLiteral("Imagery"));
    }
}

QSizeF SymbolImages::placeLabelSize(const QString &name, bool major)
{
    // Many more places are measured than drawn while labels are sorted out.
    thread_local QHash<QString, QSizeF> sizes[2];
    QHash<QString, QSizeF> &cache = sizes[major ? 1 : 0];
    const auto found = cache.constFind(name);
    if (found != cache.constEnd()) {
        return found.value();
    }
    const QFontMetricsF metrics(labelFont(major));
    const QSizeF size(kLabelDotPx * 2.0 + kLabelGapPx + metrics.horizontalAdvance(name) +
                          kHaloWidthPx,
                      metrics.height() + kHaloWidthPx);
    cache.insert(name, size);
    return size;
}

QString SymbolImages::placeLabel(const QString &name, bool major, double devicePixelRatio)
{
    const QString key =
        QStringLiteral("l|%1|%2|%3").arg(int(major)).arg(ratioText(devicePixelRatio), name);
    if (keep(key)) {
        return key;
    }
    const QFont font = labelFont(major);
    const QFontMetricsF metrics(font);
    const QSizeF size = placeLabelSize(name, major);
    const double textLeft = kLabelDotPx * 2.0 + kLabelGapPx;
    QImage image = blankImage(key, size, devicePixelRatio);
    if (image.isNull()) {
        return QString();
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    const QPointF dot(kLabelDotPx, size.height() / 2.0);
    painter.setPen(QPen(QColor(0, 0, 0, 200), 1.0));
    painter.setBrush(Qt::white);
    painter.drawEllipse(dot, kLabelDotPx - 0.5, kLabelDotPx - 0.5);
    QPainterPath path;
    path.addText(QPointF(textLeft, (size.height() - metrics.height()) / 2.0 + metrics.ascent()),
                 font, name);
    painter.strokePath(
        path, QPen(QColor(0, 0, 0, 190), kHaloWidthPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, QColor(250, 250, 245));
    painter.end();
    store(key, image);
    return key;
}

QString SymbolImages::credit(const QString &line, double devicePixelRatio)
{
    const QString key = QStringLiteral("c|%1|%2").arg(ratioText(devicePixelRatio), line);
    if (keep(key)) {
        return key;
    }
    const QFont font = creditFont();
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(line) + 2 * kCreditPaddingPx,
                      metrics.height() + 2 * kCreditPaddingPx);
    QImage image = blankImage(key, size, devicePixelRatio);
    if (image.isNull()) {
        return QString();
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor(0, 0, 0, 110));
    painter.setFont(font);
    painter.setPen(QColor(235, 235, 235));
    painter.drawText(QPointF(kCreditPaddingPx, kCreditPaddingPx + metrics.ascent()), line);
    painter.end();
    store(key, image);
    return key;
}

} // namespace Globe
