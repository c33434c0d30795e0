#include "Globe/PictureMarkerSymbol.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent>

#include "data/LogOnce.h"
#include "graphics/GraphicsLog.h"
#include "graphics/LocalPath.h"
#include "graphics/SymbolLayout.h"
#include "graphics/SymbolValues.h"

namespace Globe {

namespace {

struct Decoded
{
    QImage image;
    QString error;
};

/// On a worker thread: the picture, scaled down to what can be drawn.
Decoded decode(const QString &path)
{
    QImageReader reader(path);
    Decoded decoded{reader.read(), QString()};
    if (decoded.image.isNull()) {
        decoded.error = reader.errorString();
    }
    const int side = SymbolLayout::kMaxPictureSidePx;
    if (decoded.image.width() > side || decoded.image.height() > side) {
        decoded.image =
            decoded.image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return decoded;
}

} // namespace

PictureMarkerSymbol::PictureMarkerSymbol(const QUrl &url, QObject *parent)
    : MarkerSymbol(Kind::PictureMarker, parent), m_url(url)
{
    const QString path = localPathOf(url);
    if (path.isEmpty()) {
        refuse(QStringLiteral("not a local file or resource"));
        return;
    }
    // The header alone gives the size, so nothing too large is ever decoded.
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid()) {
        refuse(reader.errorString());
        return;
    }
    if (size.width() > kMaxSourceSidePx || size.height() > kMaxSourceSidePx) {
        refuse(QStringLiteral("%1 x %2 pixels, more than %3 a side")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(kMaxSourceSidePx));
        return;
    }
    m_width = size.width();
    m_height = size.height();
    auto *watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const Decoded decoded = watcher->result();
        watcher->deleteLater();
        if (decoded.image.isNull()) {
            refuse(decoded.error);
            return;
        }
        m_image = decoded.image;
        emit changed();
    });
    watcher->setFuture(QtConcurrent::run(decode, path));
}

void PictureMarkerSymbol::refuse(const QString &reason) const
{
    // Programs make many symbols from one picture: its failure is told once.
    static LogOnce failures;
    if (failures.first(m_url.toString(), QStringLiteral("read"))) {
        qCWarning(lcGlobeGraphics).noquote()
            << QStringLiteral("PictureMarkerSymbol: cannot read the picture at \"%1\": %2")
                   .arg(m_url.toString(), reason);
    }
}

void PictureMarkerSymbol::setWidth(float width)
{
    if (width == m_width || !SymbolValues::acceptLength(*this, "width", width)) {
        return;
    }
    m_width = width;
    emit changed();
}

void PictureMarkerSymbol::setHeight(float height)
{
    if (height == m_height || !SymbolValues::acceptLength(*this, "height", height)) {
        return;
    }
    m_height = height;
    emit changed();
}

} // namespace Globe
