#include "core/instance/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace {

// Peers served at once: a second start sends one message and goes.
constexpr int kMaxPeers = 16;
// Between attempts to reach an instance that holds the lock but is not serving yet.
constexpr int kConnectRetryMs = 50;

QString currentDisplay()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    return display;
}

}  // namespace

QByteArray instancewire::frame(const QString& message)
{
    QByteArray text = message.toUtf8();
    if (text.size() > kMaxInstanceMessageBytes) {
        qsizetype cut = kMaxInstanceMessageBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.truncate(cut);
    }
    const quint32 n = static_cast<quint32>(text.size());
    QByteArray out;
    out.reserve(4 + text.size());
    out.append(static_cast<char>(n >> 24)).append(static_cast<char>(n >> 16));
    out.append(static_cast<char>(n >> 8)).append(static_cast<char>(n));
    return out + text;
}

instancewire::Parse instancewire::take(QByteArray& buffer, QString& message)
{
    if (buffer.size() < 4)
        return Parse::Incomplete;
    const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
    const quint32 n = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    if (n > static_cast<quint32>(kMaxInstanceMessageBytes))
        return Parse::Invalid;
    if (buffer.size() < 4 + qsizetype(n))
        return Parse::Incomplete;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(QByteArrayView(buffer.constData() + 4, qsizetype(n)));
    if (decode.hasError())
        return Parse::Invalid;
    message = text;
    buffer.remove(0, 4 + qsizetype(n));
    return Parse::Complete;
}

SingleInstance::SingleInstance(const QString& identity, QObject* parent) : QObject(parent), identity_(identity)
{
    // Qt checks the directory: it must be the user's own, mode 0700.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir(runtime).exists())
        base_ = runtime + QLatin1Char('/') + keyFor(identity, static_cast<uint>(::geteuid()), currentDisplay());
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
    if (lock_ && locked_)
        lock_->unlock();
}

QString SingleInstance::keyFor(const QString& identity, uint userId, const QString& display)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(identity.toUtf8());
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(QByteArray::number(userId));
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(display.toUtf8());
    return QStringLiteral("kelvane-") + QString::fromLatin1(hash.result().toHex().left(32));
}

QString SingleInstance::lockPath() const { return base_.isEmpty() ? QString() : base_ + QStringLiteral(".lock"); }

QString SingleInstance::socketPath() const { return base_.isEmpty() ? QString() : base_ + QStringLiteral(".socket"); }

bool SingleInstance::isRunning()
{
    if (locked_ || base_.isEmpty())
        return false;
    lock_ = std::make_unique<QLockFile>(lockPath());
    // Only a lock whose process is gone is stale, however long a live instance has held it.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        locked_ = true;
        return false;
    }
    return lock_->error() == QLockFile::LockFailedError;
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    if (!locked_) {
        isRunning();
        if (!locked_)
            return false;
    }
    // Holding the lock, we know no live instance serves this socket: what is there is left over.
    QLocalServer::removeServer(socketPath());
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    }
    return server_->listen(socketPath());
}

bool SingleInstance::isListening() const { return server_ && server_->isListening(); }

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (peers_.size() >= kMaxPeers) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        peers_.append(Peer{socket, {}});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        QTimer::singleShot(kInstancePeerTimeoutMs, socket, [this, socket] { drop(socket); });
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket)
{
    for (Peer& peer : peers_) {
        if (peer.socket != socket)
            continue;
        peer.buffer += socket->read(kMaxInstanceMessageBytes + 4 - peer.buffer.size());
        QString message;
        switch (instancewire::take(peer.buffer, message)) {
        case instancewire::Parse::Incomplete:
            return;
        case instancewire::Parse::Invalid:
            drop(socket);
            return;
        case instancewire::Parse::Complete:
            // One message a connection: answered first, so the sender is free before we act on it.
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            socket->write(&instancewire::kAcknowledge, 1);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT messageReceived(message);
            return;
        }
    }
}

void SingleInstance::drop(QLocalSocket* socket)
{
    for (qsizetype i = 0; i < peers_.size(); ++i)
        if (peers_[i].socket == socket) {
            peers_.removeAt(i);
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
            return;
        }
}

bool SingleInstance::sendMessage(const QString& message, int timeoutMs)
{
    if (base_.isEmpty())
        return false;
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&] { return int(qMax<qint64>(0, timeoutMs - clock.elapsed())); };
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(remaining()))
            break;
        socket.abort();
        if (remaining() == 0)
            return false;
        QThread::msleep(static_cast<unsigned long>(qMin(kConnectRetryMs, remaining())));
    }
    socket.write(instancewire::frame(message));
    while (socket.bytesToWrite() > 0)
        if (remaining() == 0 || !socket.waitForBytesWritten(remaining()))
            return false;
    while (socket.bytesAvailable() < 1)
        if (remaining() == 0 || !socket.waitForReadyRead(remaining()))
            return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == instancewire::kAcknowledge;
}
