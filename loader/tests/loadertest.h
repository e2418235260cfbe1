#pragma once
// What the loader's tests share: the application object (timers run the loader's watch of a free
// run), a private settings directory, programs built by azmo and lenko into a private directory,
// teskload run as a program, and the loader's System run in this process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "core/qt/macroexpander.h"
#include "testsupport/xmlfixture.h"
#include "loader/loaderenvironment.h"
#include "loader/system.h"

namespace loadertest {

inline const QString kBin = QStringLiteral(KV_BINARY_DIR "/bin/");

inline void ensureApplication()
{
    static QTemporaryDir settings;
    static int argc = 1;
    static char name[] = "loader_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
}

// What a stdio stream received.
class Captured {
public:
    Captured() : file(std::tmpfile()) {}
    ~Captured() { std::fclose(file); }
    std::FILE* stream() const { return file; }
    std::string text() const
    {
        std::fflush(file);
        std::rewind(file);
        std::string s;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            s.append(buffer, n);
        return s;
    }

private:
    std::FILE* file;
};

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// In this program's environment unless one is given.
inline ProgramRun runProgram(const QString& program, const QStringList& args, const QString& directory,
                             const QProcessEnvironment* environment = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(directory);
    if (environment)
        p.setProcessEnvironment(*environment);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    p.closeWriteChannel();
    ProgramRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 128;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A private directory where sources are assembled and linked by the suite's own tools.
class Workshop : public FileTree {
public:
    Workshop() : FileTree({}) { ensureApplication(); }

    static bool toolsBuilt()
    {
        for (const char* tool : {"azmo", "lenko", "teskload"})
            if (!QFileInfo(kBin + tool).isExecutable())
                return false;
        return true;
    }
    // Assembles and links one source into `output` (its format by extension: .hex, .bin, .kvx);
    // the code at 0x4400, constants at 0x5000, the vectors at 0xFFE0. Returns the output's path.
    QString build(const QString& output, const QByteArray& source)
    {
        const QString base = QFileInfo(output).completeBaseName();
        write(base + ".s43", source);
        const ProgramRun a = runProgram(kBin + "azmo", {base + ".s43", "-o", base + ".kvo"}, dir.path());
        EXPECT_EQ(a.status, 0) << a.out.toStdString() << a.err.toStdString();
        QStringList link = {"-TCODE=0x4400", "-TCONST=0x5000", "-TINTVEC=0xFFE0"};
        const QString suffix = QFileInfo(output).suffix();
        if (suffix == "hex")
            link << "-Fhex";
        else if (suffix == "bin")
            link << "-Fbin";
        link << "-o" << output << base + ".kvo";
        const ProgramRun l = runProgram(kBin + "lenko", link, dir.path());
        EXPECT_EQ(l.status, 0) << l.out.toStdString() << l.err.toStdString();
        return path(output);
    }
    ProgramRun teskload(const QStringList& args) { return runProgram(kBin + "teskload", args, dir.path()); }
};

// Walks the table up to its end mark: the total goes to the word at 0x0200 and the largest value to
// 0x0202; then the program comes to rest in "JMP $" with interrupts off.
inline QByteArray sumProgram(const char* values = "3, 5, 7, 11")
{
    return QByteArray(R"(
        .text
        .PUBLIC main
main:   MOV     #0x0400, SP
        MOV     #table, R4
        CLR     R5
        CLR     R7
walk:   MOV     @R4+, R6
        CMP     #0xFFFF, R6
        JEQ     store
        ADD     R6, R5
        CMP     R6, R7
        JHS     walk
        MOV     R6, R7
        JMP     walk
store:  MOV     R5, &0x0200
        MOV     R7, &0x0202
done:   JMP     done
        .rodata
table   .DW     )") +
           values + R"(, 0xFFFF
        .vectors
        .KEEP
        .ORG    0x1E
        .DW     main
)";
}

// The loader's System in this process, on its own settings, systems and diagnostics.
class InProcess {
public:
    InProcess()
    {
        ensureApplication();
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        diagnostics = std::make_unique<ToolDiagnostics>("teskload", errors);
        environment = std::make_unique<LoaderEnvironment>(QStringLiteral(KV_BINARY_DIR));
        system = std::make_unique<System>();
        // The in-process runs print no progress, as a program whose output is no terminal.
        system->loader.setOutputIsTerminal(false);
    }
    ~InProcess()
    {
        system.reset();
        environment.reset();
        diagnostics.reset();
    }
    int run(const QStringList& args)
    {
        words.clear();
        words.push_back("teskload");
        for (const QString& a : args)
            words.push_back(a.toStdString());
        argv.clear();
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        return system->run(int(words.size()), argv.data());
    }
    // The text of the failure of a run that must fail.
    std::string failure(const QStringList& args)
    {
        try {
            run(args);
        } catch (const HException& e) {
            return e.message;
        }
        ADD_FAILURE() << "no failure";
        return {};
    }

    std::ostringstream errors;
    std::unique_ptr<ToolDiagnostics> diagnostics;
    std::unique_ptr<LoaderEnvironment> environment;
    std::unique_ptr<System> system;

private:
    std::vector<std::string> words;
    std::vector<char*> argv;
};

}  // namespace loadertest
