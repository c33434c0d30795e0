/*
 * Replaces the Qt message handler with a static one that gives each message to the innermost
 * recorder, which stores it and then passes it outwards. Nested recorders form a chain through
 * m_outer, so they must be destroyed in reverse order of construction. The queries scan the stored
 * entries under the same mutex that guards storing.
 */
#include "MessageRecorder.h"

#include <QMutexLocker>

namespace {
// The innermost living recorder; a recorder restores the one it replaced.
MessageRecorder *s_active = nullptr;
} // namespace

MessageRecorder::MessageRecorder(Forward forward) : m_forward(forward)
{
    m_outer = s_active;
    s_active = this;
    m_previous = qInstallMessageHandler(&MessageRecorder::handle);
}

MessageRecorder::~MessageRecorder()
{
    // The handler goes back first: with s_active already null, handle would drop a message instead
    // of forwarding it.
    qInstallMessageHandler(m_previous);
    s_active = m_outer;
}

QStringList MessageRecorder::messages(QtMsgType type) const
{
    QMutexLocker lock(&m_mutex);
    QStringList texts;
    for (const Entry &entry : m_entries) {
        if (entry.type == type)
            texts.append(entry.text);
    }
    return texts;
}

int MessageRecorder::count(QtMsgType type) const
{
    return messages(type).size();
}

int MessageRecorder::count(const QString &text) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const Entry &entry : m_entries) {
        if (entry.text == text)
            ++n;
    }
    return n;
}

int MessageRecorder::count(QtMsgType type, const QString &text) const
{
    return messages(type).count(text);
}

int MessageRecorder::countInCategory(const QByteArray &category, const QString &part) const
{
    return countMatching(true, QtDebugMsg, category, part);
}

int MessageRecorder::countInCategory(QtMsgType type, const QByteArray &category,
                                     const QString &part) const
{
    return countMatching(false, type, category, part);
}

int MessageRecorder::countMatching(bool anyType, QtMsgType type, const QByteArray &category,
                                   const QString &part) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const Entry &entry : m_entries) {
        // The category must match in full, the text need only contain `part`: "net" with "fail"
        // counts "read failed" in "net" but not in "net.http".
        if ((anyType || entry.type == type) && entry.category == category &&
            (part.isEmpty() || entry.text.contains(part)))
            ++n;
    }
    return n;
}

void MessageRecorder::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

void MessageRecorder::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (s_active)
        s_active->receive(type, context, text);
}

void MessageRecorder::receive(QtMsgType type, const QMessageLogContext &context,
                              const QString &text)
{
    {
        // The lock ends with this block, so the next handler can query this recorder without
        // deadlocking.
        QMutexLocker lock(&m_mutex);
        // The context holds only a pointer to the category, so its text is copied to outlive the
        // call.
        m_entries.append({type, QByteArray(context.category), text});
    }
    if (m_forward == Forward::AllButDebug && type == QtDebugMsg)
        return;
    // A recorder made inside another replaced that one's handler: pass to it directly.
    if (m_previous == &MessageRecorder::handle) {
        // Calling handle again would start over at the innermost recorder and recurse without end.
        if (m_outer)
            m_outer->receive(type, context, text);
    } else if (m_previous) {
        m_previous(type, context, text);
    }
}
