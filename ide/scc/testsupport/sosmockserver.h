#pragma once
// The SourceOffSite mock server for tests, shots and benchmarks: sosmock.py (beside the client's
// tests) on 127.0.0.1 with a script of the caller's own, its request log and repository state read
// back, ended by its pid. Also one runner for the programs the tests ask (openssl, node, perl,
// python) and the key files the mock makes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/childprocess.h"

#include <unistd.h>

namespace sosmock {

inline QString mockScript() { return QStringLiteral(KV_SOURCE_DIR "/ide/scc/core/tests/sosmock.py"); }

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program from its argument vector with the input fed to it.
inline Run run(const QStringList& words, const QByteArray& input = QByteArray())
{
    ChildOptions options;
    options.output = options.error = ChildOptions::Capture;
    if (!input.isNull())
        options.input = input.toStdString();
    std::vector<std::string> argv;
    for (const QString& w : words)
        argv.push_back(QFile::encodeName(w).toStdString());
    const ChildResult r = runChild(argv, options);
    return {r.status, QByteArray::fromStdString(r.output), QByteArray::fromStdString(r.error)};
}

// Writes a key file for the server key and user with the key given in hexadecimal (mode 0600);
// the run of the writer (status 0 when written).
inline Run makeKeyFile(const QString& path, const QString& serverKey, const QString& user, const QString& keyHex)
{
    return run({QStringLiteral("python3"), mockScript(), QStringLiteral("keyfile"), serverKey, user, keyHex, path});
}

class MockServer {
public:
    // Starts the server on the script; port() is 0 when it did not start.
    explicit MockServer(const QJsonObject& script)
    {
        const QString scriptPath = dir.filePath(QStringLiteral("script.json"));
        QFile f(scriptPath);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(QJsonDocument(script).toJson());
        f.close();
        ChildOptions options;
        options.output = ChildOptions::Capture;
        options.error = ChildOptions::Pass;
        const std::vector<std::string> argv{"python3", mockScript().toStdString(), scriptPath.toStdString(),
                                            logPath().toStdString(), statePath().toStdString()};
        if (!child.start(argv, options))
            return;
        std::string out;
        while (out.find('\n') == std::string::npos && child.readSome(ChildProcess::Output, out, 10000)) {
        }
        if (out.rfind("PORT ", 0) == 0)
            listening = std::stoi(out.substr(5));
    }
    ~MockServer()
    {
        if (child.running())
            child.stop(SIGTERM, 1000);
    }

    int port() const { return listening; }
    QString logPath() const { return dir.filePath(QStringLiteral("requests.log")); }
    QString statePath() const { return dir.filePath(QStringLiteral("state.json")); }

    // Every request logged so far, in order.
    std::vector<QJsonObject> requests() const
    {
        std::vector<QJsonObject> out;
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                out.push_back(QJsonDocument::fromJson(line).object());
        return out;
    }
    // The codes of the requests, in order.
    QList<int> codes() const
    {
        QList<int> out;
        for (const QJsonObject& r : requests())
            out << r.value(QStringLiteral("code")).toInt();
        return out;
    }
    // Waits (up to three seconds) until the log holds the code that many times: the server logs
    // what a client sent last only after the client has moved on.
    bool awaitCode(int code, int times = 1) const
    {
        for (int i = 0; i < 300; ++i) {
            if (codes().count(code) >= times)
                return true;
            ::usleep(10000);
        }
        return false;
    }
    QJsonObject state() const
    {
        QFile f(statePath());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    // The repository's content of a file, or a null array.
    QByteArray content(const QString& path) const
    {
        const QJsonObject file = state().value(QStringLiteral("files")).toObject().value(path).toObject();
        return file.isEmpty() ? QByteArray()
                              : QByteArray::fromBase64(file.value(QStringLiteral("content")).toString().toLatin1());
    }

private:
    QTemporaryDir dir;
    ChildProcess child;
    int listening = 0;
};

// A user of the mock: name, password and, for the secure greeting, the key in hexadecimal.
inline QJsonObject user(const QString& password, const QString& keyHex = QString())
{
    QJsonObject u{{QStringLiteral("password"), password}};
    if (!keyHex.isEmpty())
        u.insert(QStringLiteral("key"), keyHex);
    return u;
}

inline QJsonObject file(const QString& content, int version = 1, const QString& lockedBy = QString())
{
    return QJsonObject{{QStringLiteral("content"), content},
                       {QStringLiteral("version"), version},
                       {QStringLiteral("lockedBy"), lockedBy}};
}

}  // namespace sosmock
