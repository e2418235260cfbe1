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

// Every file below the directory, hidden ones too, relative to it, sorted.
inline QStringList filesBelow(const QString& directory)
{
    QStringList out;
    QDirIterator it(directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(directory).relativeFilePath(it.next());
    out.sort();
    return out;
}

// An assembler "azmo" in the directory that stands in for the real one; KV_STANDIN chooses what it
// does with its output file (-o): "sleep" writes part of it and sleeps 30 s, "crash" writes part of
// it and dies of SIGSEGV, "lines" prints lines of both streams (one over 64 KiB, one without an
// end), "env" writes its environment into it.
inline void writeStandInAssembler(const QString& bin)
{
    QDir().mkpath(bin);
    QFile f(bin + "/azmo");
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("#!/bin/sh\n"
            "out=; prev=\n"
            "for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n"
            "case \"$KV_STANDIN\" in\n"
            "sleep) echo partial > \"$out\"; echo started; sleep 30; echo late > \"$out\";;\n"
            "crash) echo partial > \"$out\"; kill -SEGV $$;;\n"
            "lines) printf 'err one\\r\\n' >&2; echo out one; printf 'x.s43(2): error: e\\n' >&2; echo out two;\n"
            "       printf 'err three\\n' >&2; head -c 70000 /dev/zero | tr '\\0' y; printf 'no end' >&2;\n"
            "       echo built > \"$out\";;\n"
            "env) env > \"$out\";;\n"
            "esac\n");
    f.close();
    QFile::setPermissions(bin + "/azmo", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
