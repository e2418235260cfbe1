#pragma once
// Script paths that must not be read as scripts: a device without end, a FIFO nobody writes, a
// directory, and a sparse file one byte over the given bound. Each with the reason the one reader
// of regular files gives. While they exist an alarm is armed, so that a read that blocks fails the
// test rather than hanging the run.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <vector>

struct HostileScript {
    QString path;
    QString reason;
};

class HostileScripts {
public:
    explicit HostileScripts(qint64 bound)
    {
        const QString fifo = dir.path() + "/fifo";
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
            return;
        const QString sparse = dir.path() + "/sparse.js";
        QFile f(sparse);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(bound + 1))
            return;
        f.close();
        const QString tooLarge = "larger than " + QString::number(bound) + " bytes";
        list = {{"/dev/zero", "not a regular file"},
                {fifo, "not a regular file"},
                {dir.path(), "Is a directory"},
                {sparse, tooLarge}};
        ::alarm(20);
    }
    ~HostileScripts() { ::alarm(0); }
    HostileScripts(const HostileScripts&) = delete;
    HostileScripts& operator=(const HostileScripts&) = delete;

    // Empty when the files could not be made.
    const std::vector<HostileScript>& cases() const { return list; }

private:
    QTemporaryDir dir;
    std::vector<HostileScript> list;
};
