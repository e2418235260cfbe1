#pragma once
// What the build system's tests share: a private directory with files, the program's settings,
// project and build systems for one test, solutions written and opened, and a builder that records
// every call and can stand in for the tools.
#include "testsupport/qtprint.h"

#include "buildsystem/msp430buildsystem.h"
#include "project/builder.h"
#include "project/standardprojectsystem.h"

#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>
#include <functional>
#include <memory>

inline QString binaryDir() { return QStringLiteral(KV_BINARY_DIR); }
inline QString sourceDir() { return QStringLiteral(KV_SOURCE_DIR); }

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets a file's modification time to `seconds` after a fixed moment long past (or, with `fromNow`,
// after the present), so that tests order files without waiting.
inline void setFileTime(const QString& path, qint64 seconds, bool fromNow = false)
{
    const time_t t = time_t((fromNow ? QDateTime::currentSecsSinceEpoch() : 1000000000) + seconds);
    struct utimbuf times {
        t, t
    };
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

// Records every call as a line; `run` stands in for the tools (it may write the outputs, fail the
// build or ask for a stop). Without it, commands succeed and write nothing.
class RecordingBuilder : public Builder {
public:
    using Runner = std::function<void(const QStringList& command, const QStringList& outputs)>;

    void beginGroup(ProjectElement*, const QString& title, bool emphasised) override
    {
        lines << (emphasised ? "BEGIN " : "begin ") + title;
        ++begins;
    }
    void endGroup(ProjectElement*) override
    {
        lines << "end";
        ++ends;
    }
    void reset() override
    {
        lines << "reset";
        outputs.clear();
    }
    void setWorkingDirectory(const QString& directory) override
    {
        lines << "dir " + directory;
        workingDirectory = directory;
    }
    void setCommand(const QStringList& arguments) override
    {
        lines << "cmd " + BuildSystem::quoteCommand(arguments);
        command = arguments;
    }
    void setOutputs(const QStringList& paths) override
    {
        lines << "out " + paths.join(u' ');
        for (const QString& p : paths)
            BuildSystem::createOutputDirectory(p);
        outputs = paths;
    }
    void execute() override
    {
        lines << "exec";
        commands << command;
        QString error;
        if (builtIns && StandardBuildSystem::instance()->runInternalCommand(workingDirectory, command, error)) {
            if (!error.isEmpty()) {
                lines << "error " + error;
                StandardBuildSystem::instance()->failed = true;
            }
            return;
        }
        if (run)
            run(command, outputs);
    }
    void error(const QString& text) override { lines << "error " + text; }
    void note(const QString& text) override { lines << "note " + text; }
    void success(const QString& text) override { lines << "success " + text; }
    void message(const QString& text) override { lines << "message " + text; }
    void processEvents() override { ++events; }

    // The lines that begin with the prefix, without it.
    QStringList with(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : lines)
            if (l.startsWith(prefix))
                out << l.mid(prefix.size());
        return out;
    }
    void clear()
    {
        lines.clear();
        commands.clear();
    }

    QStringList lines;
    QList<QStringList> commands;
    QStringList command;
    QStringList outputs;
    QString workingDirectory;
    Runner run;
    bool builtIns = true;
    int begins = 0;
    int ends = 0;
    int events = 0;
};

// Stands in for every tool: writes each output file (a line naming the command's program).
inline void writeOutputs(const QStringList& command, const QStringList& outputs)
{
    for (const QString& path : outputs) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(command.value(0).toUtf8() + "\n");
    }
}

// The same, with what it wrote dated exactly the present millisecond, returning only once the clock
// has passed it: an edit made before the command is then never later than its outputs, and one made
// after it always is, whatever the resolution of the file system's clock.
inline void writeOutputsNow(const QStringList& command, const QStringList& outputs)
{
    writeOutputs(command, outputs);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const struct timespec times[2] = {{time_t(now / 1000), long(now % 1000) * 1000000},
                                      {time_t(now / 1000), long(now % 1000) * 1000000}};
    for (const QString& path : outputs)
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
    while (QDateTime::currentMSecsSinceEpoch() <= now) {
    }
}

// The program's settings, project and build systems for one test, in a private directory, with
// $(VarnelDir) where the test says (the build tree by default, so that the tools are found).
class BuildFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<EnvironmentSettings>(dir.path() + "/settings.ini");
        settings->defineOptions(varnelDir());
        savedVarnelDir = macroExpander.macros().value("VarnelDir");
        macroExpander.setMacro("VarnelDir", varnelDir());
        projects = std::make_unique<MSP430ProjectSystem>();
        builds = std::make_unique<MSP430BuildSystem>(QStringList{"hex", "srec"});
    }
    void TearDown() override
    {
        builds.reset();
        projects.reset();
        settings.reset();
        macroExpander.setMacro("VarnelDir", savedVarnelDir);
    }
    virtual QString varnelDir() const { return binaryDir(); }

    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    QString put(const QString& name, const QByteArray& text)
    {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << p.toStdString();
        f.write(text);
        return p;
    }
    // Writes the solution file and opens it.
    ProjectElement* open(const QByteArray& solution, const QString& name = "s.kvp")
    {
        projects->openSolution(put(name, "<!DOCTYPE Kelvane_Project_File>\n" + solution));
        return projects->root();
    }
    ProjectElement* project(const QString& name) { return projects->findProject(projects->root(), name); }
    // The first node of that name below the node (depth first).
    static ProjectElement* find(ProjectElement* node, const QString& name)
    {
        if (node->name() == name)
            return node;
        for (ProjectElement* c = node->firstChild; c; c = c->nextSibling)
            if (ProjectElement* f = find(c, name))
                return f;
        return nullptr;
    }
    void set(ProjectElement* node, BuildProperty id, const QString& configuration, const QString& value)
    {
        ProjectSystem::setPropertyValue(node, buildProperty(id), configuration, value);
    }
    // The build system of a later process: nothing kept in memory, the files as they are.
    void restart()
    {
        const QString file = projects->root()->path().nativePath();
        builds.reset();
        projects.reset();
        projects = std::make_unique<MSP430ProjectSystem>();
        builds = std::make_unique<MSP430BuildSystem>(QStringList{"hex", "srec"});
        projects->openSolution(file);
    }

    QTemporaryDir dir;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<MSP430ProjectSystem> projects;
    std::unique_ptr<MSP430BuildSystem> builds;
    QString savedVarnelDir;
};
