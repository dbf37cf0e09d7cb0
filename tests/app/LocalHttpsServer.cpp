/*
 * Runs two local test servers: a TLS one, using a self-signed EC certificate that the openssl tool
 * writes into a temporary folder, and a plain TCP one. Every accepted socket goes to serve, which
 * gathers bytes until the header block ends and records the request once. It then answers from the
 * current Answer: with nothing, with a fixed-length reply followed by a disconnect, or with an
 * endless body that pour keeps feeding as bytes drain. Tests read the counters and request lines
 * through the accessors at any time.
 */
#include "LocalHttpsServer.h"

#include "support/Fixtures.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <gtest/gtest.h>

namespace korv::test {
namespace {

// Returns an empty array when the file cannot be opened, so the certificate or key then comes out
// null.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

LocalHttpsServer::LocalHttpsServer()
{
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    const QString certificate = m_dir.filePath(QStringLiteral("certificate.pem"));
    const ToolResult made = runTool(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
         QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
         QStringLiteral("subjectAltName=IP:127.0.0.1")});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    m_certificate = QSslCertificate(contents(certificate), QSsl::Pem);

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(m_certificate);
    tls.setPrivateKey(QSslKey(contents(key), QSsl::Ec, QSsl::Pem));
    // The server asks clients for no certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    // Counts at the start of each handshake, so connections whose handshake later fails are
    // counted as well.
    connect(&m_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_connections; });
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // Takes every pending connection, since one signal can stand for several.
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket, true);
    });
    // Port 0 lets the system choose a free port, which host() reads back.
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    connect(&m_plain, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_plain.nextPendingConnection())
            serve(socket, false);
    });
    EXPECT_TRUE(m_plain.listen(QHostAddress::LocalHost, 0));
}

QString LocalHttpsServer::host() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort());
}

QString LocalHttpsServer::plainHost() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_plain.serverPort());
}

void LocalHttpsServer::serve(QTcpSocket* socket, bool encrypted)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    const auto read = [this, socket, encrypted] {
        // The request is accumulated in a dynamic property across readyRead calls, since the
        // headers can arrive in pieces.
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        // Waits for the blank line that ends the headers; once answered, further bytes are only
        // stored.
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        if (encrypted)
            m_requests << request.left(request.indexOf("\r\n"));
        else
            ++m_plainRequests;
        // A silent answer leaves the connection open with no reply.
        if (m_answer.silent)
            return;
        if (m_answer.endless) {
            socket->write("HTTP/1.1 " + QByteArray::number(m_answer.status)
                          + " Answer\r\nContent-Type: text/plain\r\nConnection: close\r\n" + m_answer.headers
                          + "\r\n" + m_answer.body);
            // Queued, so that a write never calls itself while the connection takes the bytes.
            connect(socket, &QTcpSocket::bytesWritten, socket, [socket] { pour(socket); }, Qt::QueuedConnection);
            if (auto* encrypted = qobject_cast<QSslSocket*>(socket))
                connect(encrypted, &QSslSocket::encryptedBytesWritten, socket, [socket] { pour(socket); },
                        Qt::QueuedConnection);
            pour(socket);
            return;
        }
        // Content-Length is taken from the body, so the client reads exactly that much; the
        // disconnect then frees the socket through deleteLater.
        socket->write("HTTP/1.1 " + QByteArray::number(m_answer.status) + " Answer\r\n"
                      + "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(m_answer.body.size())
                      + "\r\nConnection: close\r\n" + m_answer.headers + "\r\n" + m_answer.body);
        socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::readyRead, this, read);
    // A direct first call handles bytes that arrived before readyRead was connected.
    read();
}

void LocalHttpsServer::pour(QTcpSocket* socket)
{
    // Writes a new 64 KiB piece only while less than one piece is waiting; for example, with 70
    // 000 bytes queued nothing is added until fewer than 65 536 remain.
    constexpr qint64 kPiece = 64 * 1024;
    // An encrypted socket hands its bytes on to the connection at once: what waits there counts.
    const auto* encrypted = qobject_cast<QSslSocket*>(socket);
    // Adds the socket's encrypted bytes still waiting to be written.
    const qint64 waiting = socket->bytesToWrite() + (encrypted ? encrypted->encryptedBytesToWrite() : 0);
    if (socket->state() == QAbstractSocket::ConnectedState && waiting < kPiece)
        socket->write(QByteArray(kPiece, 'x'));
}

}  // namespace korv::test
