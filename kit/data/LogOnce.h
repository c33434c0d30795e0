#pragma once

#include <QMutex>
#include <QSet>
#include <QString>

namespace Globe {

/// The kit's one policy for failures that would repeat (every frame, every tile, every
/// symbol made from one file): each source logs each kind of failure once. Any thread.
class LogOnce
{
public:
    /// True the first time `kind` is reported for `source`: the caller then logs it, with
    /// the source's address; false afterwards.
    bool first(const QString &source, const QString &kind);

private:
    QMutex m_mutex;
    QSet<QString> m_logged;
};

} // namespace Globe
