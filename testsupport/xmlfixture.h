#pragma once
// Small fixture trees of files for the preprocessor tests, copies of example trees, and a catcher of
// toolkit warnings.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <initializer_list>
#include <utility>

class FileTree {
public:
    FileTree(std::initializer_list<std::pair<const char*, const char*>> files)
    {
        for (const auto& [name, text] : files)
            write(name, text);
    }
    void write(const QString& name, const QByteArray& text)
    {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    QTemporaryDir dir;
};

// Copies every file under `from` to the same place under `to`.
inline void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

class WarningCatcher {
public:
    WarningCatcher()
    {
        messages().clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type == QtWarningMsg)
                messages().append(m);
        });
    }
    ~WarningCatcher() { qInstallMessageHandler(previous); }
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }

private:
    QtMessageHandler previous;
};
