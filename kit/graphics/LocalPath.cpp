#include "graphics/LocalPath.h"

namespace Globe {

QString localPathOf(const QUrl &url)
{
    if (url.isEmpty()) {
        return {};
    }
    const QString scheme = url.scheme();
    const QString path = url.path(QUrl::FullyDecoded);
    if (scheme.isEmpty()) {
        return path;
    }
    if (scheme == QLatin1String("file")) {
        return url.toLocalFile();
    }
    if (scheme == QLatin1String("qrc")) {
        return path.startsWith(QLatin1Char('/')) ? QLatin1Char(':') + path
                                                 : QLatin1String(":/") + path;
    }
    // QUrl lowercases the scheme; drive letters are conventionally upper case.
    if (scheme.size() == 1) {
        return scheme.toUpper() + QLatin1Char(':') + path;
    }
    return {};
}

} // namespace Globe
