#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include "data/LogOnce.h"
#include "data/LruCache.h"

namespace Globe {

class PictureMarkerSymbol;
class SimpleMarkerSymbol;
class TextSymbol;

/// The pictures of screen-facing symbols, drawn once per distinct symbol state and device
/// pixel ratio and kept by key: marker shapes, scaled pictures, texts with their background,
/// place labels and the credit line. Images are premultiplied RGBA in device pixels. A symbol
/// larger than can be drawn gets no picture (an empty key), and is logged once, before
/// anything is allocated for it.
class SymbolImages
{
public:
    /// Each gives an empty key when nothing can be drawn.
    QString marker(const SimpleMarkerSymbol &symbol, double devicePixelRatio);
    /// Empty key also while the picture is read, or when it could not be.
    QString picture(const PictureMarkerSymbol &symbol, double devicePixelRatio);
    /// `box` is the text's footprint size in logical pixels.
    QString text(const TextSymbol &symbol, const QSizeF &box, double devicePixelRatio);
    /// A place label: a dot with the name to its right; the dot's centre lies at
    /// (kLabelDotPx, height / 2) of its placeLabelSize.
    QString placeLabel(const QString &name, bool major, double devicePixelRatio);
    static QSizeF placeLabelSize(const QString &name, bool major);
    QString credit(const QString &line, double devicePixelRatio);

    /// Null when the key is unknown.
    QImage image(const QString &key) const
    {
        const QImage *held = m_images.peek(key);
        return held ? *held : QImage();
    }

    /// Marks the picture as used in this frame; false when the key is unknown.
    bool keep(const QString &key);

    /// Starts a frame; pictures unused for a long time are dropped.
    void beginFrame();

    static constexpr double kLabelDotPx = 3.0;

    /// Resolves the label and credit fonts once, on any thread. The first text in a process
    /// fills the font database (every installed font, some tens of milliseconds with many
    /// fonts), which is better done on a worker than in a frame.
    static void prepareFonts();

private:
    static QFont labelFont(bool major);
    static QFont creditFont();

    void store(const QString &key, const QImage &image);
    /// A clear picture of `box` logical pixels; null (and logged once per key) when it would
    /// be larger than can be drawn.
    QImage blankImage(const QString &key, const QSizeF &box, double devicePixelRatio);

    /// Pictures no frame has used for this long are dropped.
    static constexpr quint64 kKeepUnusedFrames = 600;
    LruCache<QString, QImage> m_images{0, kKeepUnusedFrames};
    LogOnce m_refused;
};

} // namespace Globe
