#include "Globe/PictureMarkerSymbol.h"

#include <QImageReader>

#include "graphics/GraphicsLog.h"
#include "graphics/LocalPath.h"

namespace Globe {

PictureMarkerSymbol::PictureMarkerSymbol(const QUrl &url, QObject *parent)
    : MarkerSymbol(Kind::PictureMarker, parent), m_url(url)
{
    const QString path = localPathOf(url);
    if (path.isEmpty()) {
        qCWarning(lcGlobeGraphics) << "PictureMarkerSymbol: cannot read the picture at"
                                   << url.toString() << "(not a local file or resource)";
    } else {
        QImageReader reader(path);
        m_image = reader.read();
        if (m_image.isNull()) {
            qCWarning(lcGlobeGraphics) << "PictureMarkerSymbol: cannot read the picture at"
                                       << url.toString() << "(" << reader.errorString() << ")";
        }
    }
    m_width = m_image.width();
    m_height = m_image.height();
}

void PictureMarkerSymbol::setWidth(float width)
{
    if (width == m_width) {
        return;
    }
    m_width = width;
    emit changed();
}

void PictureMarkerSymbol::setHeight(float height)
{
    if (height == m_height) {
        return;
    }
    m_height = height;
    emit changed();
}

} // namespace Globe
