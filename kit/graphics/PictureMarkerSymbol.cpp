#include "Globe/PictureMarkerSymbol.h"

#include <QImageReader>

#include "data/LogOnce.h"
#include "graphics/GraphicsLog.h"
#include "graphics/LocalPath.h"

namespace Globe {

PictureMarkerSymbol::PictureMarkerSymbol(const QUrl &url, QObject *parent)
    : MarkerSymbol(Kind::PictureMarker, parent), m_url(url)
{
    const QString path = localPathOf(url);
    QString reason = QStringLiteral("not a local file or resource");
    if (!path.isEmpty()) {
        QImageReader reader(path);
        m_image = reader.read();
        reason = reader.errorString();
    }
    // Programs make many symbols from one picture: its failure is told once.
    static LogOnce failures;
    if (m_image.isNull() && failures.first(url.toString(), QStringLiteral("read"))) {
        qCWarning(lcGlobeGraphics).noquote()
            << QStringLiteral("PictureMarkerSymbol: cannot read the picture at \"%1\": %2")
                   .arg(url.toString(), reason);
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
