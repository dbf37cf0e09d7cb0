/*
 * Fetches one HTTPS resource with a hand-written HTTP/1.1 GET over a QSslSocket, bounding the
 * time, the header size and line count, and the body size. get checks the address, opens the
 * socket and queues the request. received accumulates bytes and splits off the header block for
 * readHeaders. takeBody, or takeChunks for a chunked answer, then grows the body within the bound.
 * closed judges an answer that ends with the connection. end is the single exit: it emits finished
 * once, with the body only when no problem was found.
 */
#include "app/BoundedHttpsGet.h"

#include <QSslConfiguration>
#include <QSslSocket>

#include <limits>
#include <optional>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
// The longest chunk-size line taken (hex digits and chunk extensions).
constexpr qsizetype kMaximumChunkLine = 1024;
// What the socket holds unread at most; the rest waits in the kernel.
constexpr qint64 kSocketBuffer = 32 * 1024;

// Integer division: 1500 bytes reads as "1".
QString kilobytes(qsizetype bytes) { return QString::number(bytes / 1024); }

QString longerThan(qsizetype bound) { return QStringLiteral("the answer is longer than %1 KB").arg(kilobytes(bound)); }

// -1 marks a character that is not a hex digit, which chunkSize treats as a bad line.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The size a chunk-size line gives in hex digits; nullopt when it gives none. A size past 64
// bits is past every bound: it reads as the largest one instead of wrapping round.
std::optional<quint64> chunkSize(const QByteArray& digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 size = 0;
    for (const char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // Shifting a value above max >> 4 would lose its top bits. For example, the 17th digit of
        // "10000000000000000" finds 0x1000000000000000 and answers the largest value.
        if (size > (std::numeric_limits<quint64>::max() >> 4))
            return std::numeric_limits<quint64>::max();
        size = size << 4 | quint64(digit);
    }
    return size;
}

}  // namespace

BoundedHttpsGet::BoundedHttpsGet(QObject* parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    // The deadline covers the whole request, from connecting to the last body byte.
    connect(&m_deadline, &QTimer::timeout, this, [this] { end(QStringLiteral("the server did not answer in time")); });
}

BoundedHttpsGet::~BoundedHttpsGet()
{
    // Aborting at destruction keeps the socket from reporting into a half-destroyed object.
    if (m_socket)
        m_socket->abort();
}

void BoundedHttpsGet::get(const QUrl& url, qsizetype maximumBody, const QList<QSslCertificate>& certificates,
                          std::chrono::milliseconds deadline)
{
    m_maximumBody = maximumBody;
    // Cleared so that end() can answer this request.
    m_ended = false;
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // Answered from the event loop, like every other outcome.
        QTimer::singleShot(0, this, [this] { end(QStringLiteral("the web address is not a secure (https) one")); });
        return;
    }

    m_socket = new QSslSocket(this);
    m_socket->setReadBufferSize(kSocketBuffer);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // setCaCertificates replaces the default authorities, so a non-empty list is the only set
    // trusted; an empty one keeps the defaults.
    if (!certificates.isEmpty())
        tls.setCaCertificates(certificates);
    // A certificate that does not verify fails the handshake, which reaches end through
    // errorOccurred.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(tls);
    connect(m_socket, &QSslSocket::readyRead, this, &BoundedHttpsGet::received);
    connect(m_socket, &QSslSocket::disconnected, this, &BoundedHttpsGet::closed);
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A server that closes after its answer is the end of a body without a length.
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed();
        else
            end(m_socket ? m_socket->errorString() : QString());
    });

    const int port = url.port(443);
    // An empty path becomes "/", and the query is appended after '?'.
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // Only a non-default port goes into the Host header, for example "host:8443".
    if (port != 443)
        host += ':' + QByteArray::number(port);
    m_deadline.start(deadline);
    // The request asks for "Connection: close", so a body without a length ends when the server
    // closes.
    m_socket->connectToHostEncrypted(url.host(), quint16(port));
    // Sent once the connection is encrypted.
    m_socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host
                    + "\r\nAccept: text/plain\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
}

void BoundedHttpsGet::received()
{
    // m_socket is null once end() ran, which stops the loop.
    while (m_socket && m_socket->bytesAvailable() > 0) {
        m_buffer += m_socket->read(kSocketBuffer);
        if (!m_headersRead) {
            const qsizetype blockEnd = m_buffer.indexOf("\r\n\r\n");
            // While no blank line has arrived, the whole buffer counts as header, so a header that
            // never ends is refused once it passes the bound instead of growing.
            const qsizetype header = blockEnd < 0 ? m_buffer.size() : blockEnd;
            if (header > kMaximumHeaderBytes) {
                end(QStringLiteral("the answer's headers are longer than %1 KB").arg(kilobytes(kMaximumHeaderBytes)));
                return;
            }
            // n newlines make n + 1 lines.
            if (m_buffer.left(header).count('\n') + 1 > kMaximumHeaderLines) {
                end(QStringLiteral("the answer has more than %1 header lines").arg(kMaximumHeaderLines));
                return;
            }
            if (blockEnd < 0)
                continue;
            const QByteArray block = m_buffer.left(blockEnd);
            // The four bytes of the blank line are dropped; what follows is the start of the body.
            m_buffer.remove(0, blockEnd + 4);
            if (!readHeaders(block))
                return;
        }
        if (!takeBody())
            return;
    }
}

bool BoundedHttpsGet::readHeaders(const QByteArray& block)
{
    m_headersRead = true;
    const QList<QByteArray> lines = block.split('\n');
    // "HTTP/1.1 200 OK" splits into "HTTP/1.1", "200" and "OK".
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    if (status.size() < 2 || !status.first().startsWith("HTTP/1.")) {
        end(QStringLiteral("the answer is no HTTP answer"));
        return false;
    }
    // Every status other than 200, redirects included, ends the request with the first three bytes
    // of the code.
    if (status.at(1) != "200") {
        end(QStringLiteral("the server answered %1").arg(QString::fromLatin1(status.at(1).left(3))));
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // Lines with no name before a colon are skipped.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            m_chunked = value.toLower().contains("chunked");
        } else if (name == "content-length") {
            bool number = false;
            m_length = value.toLongLong(&number);
            // Empty or non-numeric text fails toLongLong, and a negative length is refused too.
            if (!number || m_length < 0) {
                end(QStringLiteral("the answer's length is not a number"));
                return false;
            }
        }
    }
    // A declared length over the bound is refused before any body is kept.
    if (!m_chunked && m_length > m_maximumBody) {
        end(longerThan(m_maximumBody));
        return false;
    }
    return true;
}

bool BoundedHttpsGet::takeBody()
{
    if (m_chunked)
        return takeChunks();
    m_body += m_buffer;
    m_buffer.clear();
    // Bytes past the declared length count as too long as well.
    if (m_body.size() > m_maximumBody || (m_length >= 0 && m_body.size() > m_length)) {
        end(longerThan(m_maximumBody));
        return false;
    }
    // Returning false after end() stops received's loop. Without a length, the body ends only at
    // the close.
    if (m_length >= 0 && m_body.size() == m_length) {
        end({});
        return false;
    }
    return true;
}

bool BoundedHttpsGet::takeChunks()
{
    for (;;) {
        // m_chunkLeft below zero means a size line is awaited.
        if (m_chunkLeft < 0) {
            const qsizetype lineEnd = m_buffer.indexOf(kLineEnd);
            if (lineEnd < 0) {
                // A partial size line waits for more bytes unless it has passed 1024 bytes.
                if (m_buffer.size() <= kMaximumChunkLine)
                    return true;
                end(QStringLiteral("the answer is no HTTP answer"));
                return false;
            }
            // Extensions after ';' are dropped: "1a;x=y" gives 26.
            const std::optional<quint64> size = chunkSize(m_buffer.left(lineEnd).split(';').first().trimmed());
            // Two bytes for the CRLF that ends the line.
            m_buffer.remove(0, lineEnd + 2);
            if (!size) {
                end(QStringLiteral("the answer is no HTTP answer"));
                return false;
            }
            // The zero-size chunk is the last one.
            if (*size == 0) {
                // Trailers, if any, are not needed.
                end({});
                return false;
            }
            // The body never holds more than the bound, so the room left is no negative number.
            if (*size > quint64(m_maximumBody - m_body.size())) {
                end(longerThan(m_maximumBody));
                return false;
            }
            m_chunkLeft = qint64(*size);
        }
        // Takes what has arrived so far of this chunk; the rest comes on a later call.
        const qsizetype taken = qsizetype(std::min<qint64>(m_chunkLeft, m_buffer.size()));
        m_body += m_buffer.left(taken);
        m_buffer.remove(0, taken);
        m_chunkLeft -= taken;
        if (m_body.size() > m_maximumBody) {
            end(longerThan(m_maximumBody));
            return false;
        }
        // Waits until both bytes of the chunk's closing CRLF are here.
        if (m_chunkLeft > 0 || m_buffer.size() < 2)
            return true;
        if (!m_buffer.startsWith(kLineEnd)) {
            end(QStringLiteral("the answer is no HTTP answer"));
            return false;
        }
        m_buffer.remove(0, 2);
        // -1 makes the next turn read a size line.
        m_chunkLeft = -1;
    }
}

void BoundedHttpsGet::closed()
{
    // errorOccurred and disconnected may both lead here; the first one to arrive decides the
    // outcome.
    if (m_ended)
        return;
    // What arrived last, before the close.
    received();
    if (m_ended)
        return;
    // A chunked answer that reaches the close never sent its zero-size chunk, so it counts as cut
    // short.
    if (!m_headersRead)
        end(QStringLiteral("the server closed the connection without an answer"));
    else if (m_chunked || (m_length >= 0 && m_body.size() < m_length))
        end(QStringLiteral("the answer was cut short"));
    else
        end({});
}

void BoundedHttpsGet::end(const QString& problem)
{
    if (m_ended)
        return;
    m_ended = true;
    m_deadline.stop();
    if (m_socket) {
        // Disconnecting first keeps abort's own signals from re-entering closed or end.
        m_socket->disconnect(this);
        m_socket->abort();
        // deleteLater, because end may be running inside one of the socket's own signals.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // An empty problem means success, and only then is the body handed out.
    const QByteArray body = problem.isEmpty() ? m_body : QByteArray();
    m_body.clear();
    m_buffer.clear();
    Q_EMIT finished(body, problem);
}
