/*
 * Serves one request per connection from the Qt event loop. Bytes gather per socket until the
 * header is complete; the request is then logged, counted as open, and either parked until
 * release, delayed by a timer or answered at once. Each route that still has its socket ends in
 * reply, which closes the connection after the body.
 */
#include "TileServer.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

TileServer::TileServer()
{
    m_server.listen(QHostAddress::LocalHost);
    // The system picks a free port; it is kept because serverPort() is 0 once the server is
    // closed, while url and reopen still need it.
    m_port = m_server.serverPort();
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

TileServer::~TileServer() = default;

QUrl TileServer::url(const QString &path) const
{
    return QUrl(QString("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void TileServer::release()
{
    hold = false;
    for (const auto &waiting : std::exchange(m_waiting, {})) {
        if (waiting.first) {
            reply(waiting.first, waiting.second);
        }
    }
}

QStringList TileServer::heldPaths() const
{
    QStringList held;
    for (const auto &waiting : m_waiting) {
        // The pointer turns null only when the deferred delete runs, so a client that has just
        // left is caught by the socket state.
        if (waiting.first && waiting.first->state() == QAbstractSocket::ConnectedState) {
            held << waiting.second;
        }
    }
    return held;
}

QByteArray TileServer::png(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void TileServer::read(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n")) {
        return;
    }
    const QString path = QString::fromLatin1(buffer.split(' ').value(1));
    QByteArray agent;
    for (const QByteArray &line : buffer.split('\n')) {
        if (line.toLower().startsWith("user-agent:")) {
            // 11 is the length of "user-agent:"; trimming drops the space and the trailing CR.
            agent = line.mid(11).trimmed();
        }
    }
    m_buffers.remove(socket);
    paths << path;
    userAgents << agent;
    mostOpen = std::max(mostOpen, ++open);
    if (hold) {
        m_waiting.append({QPointer<QTcpSocket>(socket), path});
    } else if (latencyMs > 0) {
        QPointer<QTcpSocket> later(socket);
        QTimer::singleShot(latencyMs, this, [this, later, path] {
            if (later) {
                reply(later, path);
            } else {
                // No reply runs for a deleted socket, so the count is lowered here.
                --open;
            }
        });
    } else {
        reply(socket, path);
    }
}

void TileServer::reply(QTcpSocket *socket, const QString &path)
{
    // Lowered as the answer starts, so a body still trickling no longer counts as open.
    --open;
    const Answer a = answer ? answer(path) : Answer();
    socket->write(QString("HTTP/1.1 %1 X\r\nContent-Type: image/png\r\nContent-Length: %2\r\n"
                          "Cache-Control: %3\r\n%4Connection: close\r\n\r\n")
                      .arg(a.status)
                      .arg(a.body.size())
                      .arg(QString::fromLatin1(a.cacheControl), QString::fromLatin1(a.headers))
                      .toLatin1());
    if (a.trickleMs <= 0) {
        socket->write(a.body);
        socket->disconnectFromHost();
        return;
    }
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<int>(0);
    const QByteArray body = a.body;
    connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body] {
        // Checked before writing, so the close comes one tick after the last byte: 3 bytes at 10
        // ms go out at about 10, 20 and 30 ms, and the close follows at 40.
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid((*sent)++, 1));
    });
    timer->start(a.trickleMs);
}
