#pragma once

#include <QString>
#include <QUrl>

namespace Globe {

/// The local file or ":/" resource path a symbol's URL names: file: gives the local file,
/// qrc: the resource, no scheme the path as written, a one-letter scheme (a Windows drive
/// letter) the drive path. Empty for anything else (a network URL).
QString localPathOf(const QUrl &url);

} // namespace Globe
