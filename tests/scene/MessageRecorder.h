#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

/// Records the messages written to the Qt message log while it lives, so that a test can
/// count exact diagnostic lines (QTest::ignoreMessage cannot say "no more than these").
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();

    /// The recorded messages of that type, in order.
    QStringList messages(QtMsgType type) const;
    int count(QtMsgType type, const QString &text) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);

    struct Entry
    {
        QtMsgType type;
        QString text;
    };

    QList<Entry> m_entries;
    QtMessageHandler m_previous;
};
