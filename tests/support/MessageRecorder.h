#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

/// Records the messages written to the Qt message log while it lives, so that a test can
/// count exact diagnostic lines (QTest::ignoreMessage cannot say "no more than these").
/// Messages are passed on to the handler it replaced, so QTest::ignoreMessage keeps working
/// and warnings still explain a failure in the test log.
class MessageRecorder
{
public:
    /// Which recorded messages go on to the replaced handler.
    enum class Forward {
        All,
        AllButDebug, // keeps chatty debug lines out of the test log
    };

    explicit MessageRecorder(Forward forward = Forward::All);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    /// The recorded messages of that type, in order.
    QStringList messages(QtMsgType type) const;
    /// How many messages of that type were recorded.
    int count(QtMsgType type) const;
    /// How many messages of any type read exactly `text`.
    int count(const QString &text) const;
    /// How many messages of that type read exactly `text`.
    int count(QtMsgType type, const QString &text) const;
    /// How many messages of any type in `category` contain `part` (an empty part: all).
    int countInCategory(const QByteArray &category, const QString &part = QString()) const;
    /// How many messages of that type in `category` contain `part` (an empty part: all).
    int countInCategory(QtMsgType type, const QByteArray &category,
                        const QString &part = QString()) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);
    void receive(QtMsgType type, const QMessageLogContext &context, const QString &text);

    struct Entry
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    int countMatching(bool anyType, QtMsgType type, const QByteArray &category,
                      const QString &part) const;

    // Messages may come from any thread.
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
    Forward m_forward;
    QtMessageHandler m_previous = nullptr;
    MessageRecorder *m_outer = nullptr;
};
