/*
 * Remembers kind and source pairs under a mutex, so only one of several racing callers gets true.
 */
#include "data/LogOnce.h"

#include <QMutexLocker>

namespace Globe {

bool LogOnce::first(const QString &source, const QString &kind)
{
    const QString key = kind + QLatin1Char('\n') + source;
    QMutexLocker lock(&m_mutex);
    if (m_logged.contains(key)) {
        return false;
    }
    m_logged.insert(key);
    return true;
}

} // namespace Globe
