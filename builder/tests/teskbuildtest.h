#pragma once
// What the tests of teskbuild share: the program run as a child process with a private settings
// directory, in a directory of the test's own.
#include "testsupport/buildtest.h"

#include <QProcess>
#include <QProcessEnvironment>

struct TeskRun {
    int status = -1;
    QString out;
    QString err;
};

inline QString teskbuildPath() { return binaryDir() + "/bin/teskbuild"; }

// Runs teskbuild with the arguments in `directory`, with the settings of `configHome`.
inline TeskRun teskbuild(const QString& directory, const QString& configHome, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(directory);
    p.start(teskbuildPath(), arguments);
    TeskRun r;
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline std::string show(const TeskRun& r)
{
    return ("status " + QString::number(r.status) + "\n-- out\n" + r.out + "-- err\n" + r.err).toStdString();
}
