#pragma once
// One running instance per identity, user and display, and messages handed to it.
//
// What it promises:
//  - The first process of an identity (for this user on this display) takes a lock file in the
//    user's runtime directory ($XDG_RUNTIME_DIR) and serves a local socket there that only the user
//    may reach; both are named from a hash of the identity, the user id and the display.
//  - A lock left by a process that no longer runs is taken over, and the socket such a process left
//    behind is removed before the new one is made.
//  - A later process finds the lock held and hands its message over the socket; the first answers
//    each message with an acknowledgement before it announces it. Messages are bounded
//    (kMaxInstanceMessageBytes of UTF-8); a longer or malformed one is dropped unanswered.
//  - Without a usable runtime directory there is no lock: every process counts as the first.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// A message is its length (four bytes, most significant first) and that many bytes of UTF-8.
inline constexpr int kMaxInstanceMessageBytes = 64 * 1024;
// A peer that has not sent its whole message within this time is dropped.
inline constexpr int kInstancePeerTimeoutMs = 5000;
// How long a later start waits for the running instance to listen and answer: long enough for one
// started in the same instant to finish its own start.
inline constexpr int kInstanceHandOverMs = 60000;

namespace instancewire {
// The bytes sent for a message (a longer one is cut at the bound, at a character's start).
QByteArray frame(const QString& message);
enum class Parse { Incomplete, Complete, Invalid };
// What the bytes received so far hold: a whole message (taken from the front of `buffer`), not
// yet one, or something that never will be one (too long, not UTF-8).
Parse take(QByteArray& buffer, QString& message);
// The one byte that acknowledges a message.
inline constexpr char kAcknowledge = '\x06';
}  // namespace instancewire

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& identity, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "kelvane-" and 32 hex digits of the SHA-256 of identity, user id and display.
    static QString keyFor(const QString& identity, uint userId, const QString& display);

    const QString& identity() const { return identity_; }
    // Empty without a usable runtime directory.
    QString lockPath() const;
    QString socketPath() const;

    // Whether another live process of this identity holds the lock. When none does, this process
    // takes it and keeps it until it is destroyed.
    bool isRunning();
    // Serves messages (takes the lock first when needed); false when another process holds the lock
    // or the socket cannot be made.
    bool listen();
    bool isListening() const;
    // Hands the message to the running instance and waits, at most `timeoutMs` in all, for its
    // acknowledgement; whether it came.
    bool sendMessage(const QString& message, int timeoutMs);

Q_SIGNALS:
    void messageReceived(const QString& message);

private:
    void accept();
    void read(QLocalSocket* peer);
    void drop(QLocalSocket* peer);

    struct Peer {
        QLocalSocket* socket;
        QByteArray buffer;
    };

    QString identity_;
    QString base_;  // runtime directory + "/" + key; empty without a runtime directory
    std::unique_ptr<QLockFile> lock_;
    bool locked_ = false;
    QLocalServer* server_ = nullptr;
    QList<Peer> peers_;
};
