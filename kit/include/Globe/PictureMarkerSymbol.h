#pragma once

#include <QImage>
#include <QUrl>

#include "Globe/MarkerSymbol.h"

namespace Globe {

/// A picture of `width` x `height` logical pixels centred on its anchor. The picture is read
/// from `url` (qrc:, file: or a plain local path): its size from its header when the symbol is
/// made, its pixels on a worker thread, after which `changed` is emitted. One that cannot be
/// read, or is larger than kMaxSourceSidePx a side, is logged once and the symbol draws
/// nothing.
class PictureMarkerSymbol : public MarkerSymbol
{
    Q_OBJECT

public:
    /// Decoding a larger picture alone would take seconds and hundreds of megabytes, for a
    /// symbol that is drawn at most 2047 device pixels across.
    static constexpr int kMaxSourceSidePx = 4096;

    explicit PictureMarkerSymbol(const QUrl &url, QObject *parent = nullptr);

    QUrl url() const { return m_url; }
    /// The picture as read, at most 2047 pixels a side (a larger one is scaled down as it is
    /// read); null while it is read and when it could not be read.
    const QImage &image() const { return m_image; }

    /// Sizes default to the picture's own size in pixels.
    float width() const { return m_width; }
    float height() const { return m_height; }
    void setWidth(float width);
    void setHeight(float height);

private:
    void refuse(const QString &reason) const;

    QUrl m_url;
    QImage m_image;
    float m_width = 0.0f;
    float m_height = 0.0f;
};

} // namespace Globe
