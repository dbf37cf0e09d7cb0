#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>

class QSslSocket;

// One HTTPS GET whose whole answer is bounded, for the update check. Qt's network access reads a
// response's header block without any limit, so a hostile server could make the program hold
// gigabytes before a single byte of the body arrives; this request reads the socket itself and
// gives up at the first byte past a bound:
// - the status line and header lines together: kMaximumHeaderBytes, at most kMaximumHeaderLines
//   lines;
// - the body: the limit given to get() (a chunked body counted after decoding).
// Only status 200 is an answer: redirects are not followed. Certificates are always verified.
// One object makes one request: finished() comes exactly once, also for a request that never
// started; after it the socket is gone.
class BoundedHttpsGet : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kMaximumHeaderBytes = 16 * 1024;
    static constexpr int kMaximumHeaderLines = 100;

    explicit BoundedHttpsGet(QObject* parent = nullptr);
    ~BoundedHttpsGet() override;

    // Starts the request and returns at once; call it once. certificates: the ones to trust in place of the
    // system's, when not empty. The deadline covers the whole request, connection included.
    void get(const QUrl& url, qsizetype maximumBody, const QList<QSslCertificate>& certificates,
             std::chrono::milliseconds deadline);

Q_SIGNALS:
    // body: the answer's body, when problem is empty. problem: why there is no answer, in words
    // that fit "Could not check for updates: …" ("the server answered 404").
    void finished(const QByteArray& body, const QString& problem);

private:
    void received();
    void closed();
    // Parses the header block; false (and the request ended) when it is no usable answer.
    bool readHeaders(const QByteArray& block);
    // Moves what the buffer holds of the body into m_body; false when the body broke a rule.
    bool takeBody();
    bool takeChunks();
    void end(const QString& problem);

    QSslSocket* m_socket = nullptr;
    QTimer m_deadline;
    QByteArray m_buffer;
    QByteArray m_body;
    qsizetype m_maximumBody = 0;
    bool m_headersRead = false;
    bool m_chunked = false;
    // The body's length when the server announced it, or -1.
    qint64 m_length = -1;
    // Bytes still to come of the chunk being read, or -1 before a chunk's size line.
    qint64 m_chunkLeft = -1;
    bool m_ended = true;
};
