#pragma once
// Small fixture trees of files for the preprocessor tests, and a catcher of toolkit warnings.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <initializer_list>
#include <utility>

class FileTree {
public:
    FileTree(std::initializer_list<std::pair<const char*, const char*>> files) {
        for (const auto& [name, text] : files)
            write(name, text);
    }
    void write(const QString& name, const QByteArray& text) {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
};

class WarningCatcher {
public:
    WarningCatcher() {
        messages().clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type == QtWarningMsg)
                messages().append(m);
        });
    }
    ~WarningCatcher() { qInstallMessageHandler(previous); }
    static QStringList& messages() {
        static QStringList list;
        return list;
    }

private:
    QtMessageHandler previous;
};
