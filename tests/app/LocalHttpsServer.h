#pragma once

// An HTTPS server on 127.0.0.1 for the update check, with a certificate made at test time
// (openssl) that a client trusts only when told to. It answers every request with the answer
// set last, or, when silent, never answers, or with a body that never ends. Beside it a plain HTTP server gives the same
// answers, as a place that a redirect must not lead to.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslServer>
#include <QTcpServer>
#include <QString>
#include <QTemporaryDir>

namespace korv::test {

class LocalHttpsServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        // Further header lines, each ending in "\r\n".
        QByteArray headers;
        bool silent = false;
        // The body never ends: no length is announced and bytes come, after the body set, as
        // fast as they are taken, until the client lets go.
        bool endless = false;
    };

    LocalHttpsServer();

    bool isListening() const { return m_server.isListening(); }
    // "https://127.0.0.1:<port>"
    QString host() const;
    // "http://127.0.0.1:<port>" of the plain server.
    QString plainHost() const;
    QSslCertificate certificate() const { return m_certificate; }

    void setAnswer(const Answer& answer) { m_answer = answer; }
    // Connections begun, whatever became of them.
    int connections() const { return m_connections; }
    // The first line of each request read ("GET /version/Korvalume.txt HTTP/1.1").
    QList<QByteArray> requests() const { return m_requests; }
    // Requests the plain server read.
    int plainRequests() const { return m_plainRequests; }

private:
    // Reads one request and answers it.
    void serve(QTcpSocket* socket, bool encrypted);
    // Keeps an endless body flowing while the socket has room.
    static void pour(QTcpSocket* socket);

    QTemporaryDir m_dir;
    QSslServer m_server;
    QTcpServer m_plain;
    QSslCertificate m_certificate;
    Answer m_answer;
    int m_connections = 0;
    QList<QByteArray> m_requests;
    int m_plainRequests = 0;
};

}  // namespace korv::test
