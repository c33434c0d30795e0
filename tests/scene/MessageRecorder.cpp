/*
 * Collects Qt log messages through a handler that the constructor installs and the destructor
 * takes out again. The handler is a static function, so it finds its recorder through s_active,
 * which can point to one at a time.
 */
#include "MessageRecorder.h"

namespace {
MessageRecorder *s_active = nullptr;
}

MessageRecorder::MessageRecorder()
{
    s_active = this;
    m_previous = qInstallMessageHandler(&MessageRecorder::handle);
}

MessageRecorder::~MessageRecorder()
{
    qInstallMessageHandler(m_previous);
    s_active = nullptr;
}

QStringList MessageRecorder::messages(QtMsgType type) const
{
    QStringList texts;
    for (const Entry &entry : m_entries) {
        if (entry.type == type)
            texts.append(entry.text);
    }
    return texts;
}

int MessageRecorder::count(QtMsgType type, const QString &text) const
{
    // Counts entries equal to the whole text, not those containing it.
    return messages(type).count(text);
}

void MessageRecorder::clear()
{
    m_entries.clear();
}

void MessageRecorder::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!s_active)
        return;
    s_active->m_entries.append({type, text});
    // Warnings still reach the test log, where they help explain a failure.
    if (type != QtDebugMsg && s_active->m_previous)
        s_active->m_previous(type, context, text);
}
