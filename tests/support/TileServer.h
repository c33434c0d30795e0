#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <utility>

class QTcpSocket;
class QTimer;

/// A tiny HTTP server on 127.0.0.1 for tests of tile fetching: every GET is answered by
/// `answer(path)`. With `hold` set, requests are kept open until `release()`; `latencyMs`
/// delays each answer.
class TileServer : public QObject
{
public:
    struct Answer
    {
        Answer(int status = 404, QByteArray body = {}, QByteArray cacheControl = "no-store",
               int trickleMs = 0, QByteArray headers = {})
            : status(status), body(std::move(body)), cacheControl(std::move(cacheControl)),
              trickleMs(trickleMs), headers(std::move(headers))
        {
        }

        int status;
        QByteArray body;
        QByteArray cacheControl;
        /// Sends the body a byte at a time, this many milliseconds apart (0: at once).
        int trickleMs;
        /// Further header lines, each ending in CR LF.
        QByteArray headers;
    };

    std::function<Answer(const QString &path)> answer;
    /// The paths asked for, in order, and the User-Agent of each request.
    QStringList paths;
    QList<QByteArray> userAgents;
    bool hold = false;
    int latencyMs = 0;
    /// Requests open now, and the most that were open at once.
    int open = 0;
    int mostOpen = 0;

    TileServer();
    ~TileServer() override;

    /// The address of the server's root, with `path` after it.
    QUrl url(const QString &path = QString()) const;
    quint16 port() const { return m_port; }
    /// Stops listening: later connections are refused, until `reopen` listens again on the
    /// same port.
    void close() { m_server.close(); }
    bool reopen() { return m_server.listen(QHostAddress::LocalHost, m_port); }
    void release();
    /// Paths of requests held open now, in the order they came.
    QStringList heldPaths() const;

    /// A PNG of that size filled with one colour.
    static QByteArray png(int width, int height, QRgb color);

private:
    void read(QTcpSocket *socket);
    void reply(QTcpSocket *socket, const QString &path);

    QTcpServer m_server;
    quint16 m_port = 0;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPair<QPointer<QTcpSocket>, QString>> m_waiting;
};
