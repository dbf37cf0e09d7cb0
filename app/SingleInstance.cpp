/*
 * Lets one program per user and data folder receive the paths of later starts over a local socket.
 * The socket is named from the user id and a hash of the data folder. handOver() writes the list
 * as a QDataStream and hangs up; the listener reads it once the sender has disconnected.
 */
#include "app/SingleInstance.h"

#include "platform/paths/AppFolders.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace korv {
namespace {

constexpr int kTimeoutMs = 3000;

}  // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
    const QByteArray home = korv::platform::AppFolders::containerHome().toUtf8();
    // The name joins the user id with the first 16 hex digits of the folder's SHA-256.
    m_name = QStringLiteral("korvalume-%1-%2")
                 .arg(::getuid())
                 .arg(QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16)));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList& paths)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    // No answer within 3 seconds counts as no program running.
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << paths;
    socket.write(message);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    return true;
}

bool SingleInstance::listen(std::function<void(const QStringList&)> receiver)
{
    m_receiver = std::move(receiver);
    m_server = new QLocalServer(this);
    // UserAccessOption limits the socket to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a program that ended without closing it: nobody answers
        // there (handOver found no one), so it can go.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
}

void SingleInstance::readConnection()
{
    // Takes every pending connection, since one newConnection signal can stand for several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The other start writes its paths and hangs up; they are read once it has.
        const auto finish = [this, socket] {
            QDataStream in(socket->readAll());
            QStringList paths;
            in >> paths;
            socket->deleteLater();
            // A truncated or garbled stream gives a bad status, and the receiver is not called;
            // the socket is freed either way.
            if (in.status() == QDataStream::Ok && m_receiver)
                m_receiver(paths);
        };
        // A sender that already hung up has all its bytes here, so they are read at once.
        if (socket->state() == QLocalSocket::UnconnectedState)
            finish();
        else
            connect(socket, &QLocalSocket::disconnected, this, finish, Qt::SingleShotConnection);
    }
}

}  // namespace korv
