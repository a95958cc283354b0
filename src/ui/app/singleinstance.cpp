/*
 * Lets only one instance run per executable name and user, through a local socket whose name is
 * derived from a hash of the key. A new start first calls handOverToRunning; if nothing answers
 * within half a second it calls listen and takes the name itself. The listening side counts each
 * incoming connection, reads its data and discards it.
 */
#include "ui/app/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace kelvada::ui {

QString SingleInstanceKey()
{
    // Takes USER, falling back to USERNAME when USER is unset.
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QLatin1Char('@') + user;
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent)
{
    // The first 16 hex digits of the key's SHA-1 keep the socket name short and free of characters
    // taken from the user name.
    serverName_ =
        QStringLiteral("kelvada-") +
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOverToRunning(const QStringList& arguments)
{
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(500)) return false;
    // Arguments go one per line, UTF-8 encoded.
    socket.write(arguments.join(QLatin1Char('\n')).toUtf8());
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    server_ = std::make_unique<QLocalServer>();
    if (!server_->listen(serverName_)) {
        // A stale channel of a crashed instance is removed once.
        QLocalServer::removeServer(serverName_);
        if (!server_->listen(serverName_)) return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            ++received_;
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // The data is read only to drain it; each socket deletes itself on disconnect.
            connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
        }
    });
    return true;
}

} // namespace kelvada::ui
