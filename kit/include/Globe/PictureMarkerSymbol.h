#pragma once

#include <QImage>
#include <QUrl>

#include "Globe/MarkerSymbol.h"

namespace Globe {

/// A picture of `width` x `height` logical pixels centred on its anchor. The picture is read
/// from `url` (qrc:, file: or a plain local path) when the symbol is made; one that cannot be
/// read is logged once and the symbol draws nothing.
class PictureMarkerSymbol : public MarkerSymbol
{
    Q_OBJECT

public:
    explicit PictureMarkerSymbol(const QUrl &url, QObject *parent = nullptr);

    QUrl url() const { return m_url; }
    /// The picture as read; null when it could not be read.
    const QImage &image() const { return m_image; }

    /// Sizes default to the picture's own size in pixels.
    float width() const { return m_width; }
    float height() const { return m_height; }
    void setWidth(float width);
    void setHeight(float height);

private:
    QUrl m_url;
    QImage m_image;
    float m_width = 0.0f;
    float m_height = 0.0f;
};

} // namespace Globe
