#pragma once
// Script paths that must not be read as scripts: a device without end, a FIFO nobody writes, a
// directory, and a sparse file one byte over the script bound. Each with the reason the reader
// gives. A test that reads them arms an alarm, so that a read that blocks fails it rather than
// hanging the run.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <vector>

#include "core/qt/corelimits.h"

struct HostileScript {
    QString path;
    QString reason;
};

class HostileScripts {
public:
    HostileScripts()
    {
        const QString fifo = dir.path() + "/fifo";
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
            return;
        const QString sparse = dir.path() + "/sparse.js";
        QFile f(sparse);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(kMaxScriptFile + 1))
            return;
        f.close();
        const QString tooLarge = "larger than " + QString::number(kMaxScriptFile) + " bytes";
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
