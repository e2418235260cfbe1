#pragma once
// teskload: puts programs into an MSP430 target from the command line. The whole command line is
// read and checked first (unknown options, missing values, target names, file types, load
// addresses); a line with a mistake does nothing but report it. Then the options that make a
// target, set its properties and list act in their order, their listings printed only once all
// of them succeeded; then the run: the target check, the project from a solution (when one is
// given), and for each load file: read, reset, download, verify, start; then the disconnection.
//
// Exit status: 0 after the usage text, after a run without load files, and when every load,
// verification and start asked for succeeded; 1 for a command line with errors and for any failure.
// A failure in the middle of the files disconnects the target (unless -nodisconnect) first.
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "cmdline/argparse.h"
#include "loader/consolescriptsystem.h"
#include "loader/loader.h"
#include "loader/scriptobjects.h"

class ProjectElement;

class System : public ArgParse {
public:
    // Builds the option table, installs the script system as the process's and registers Console
    // and Loader in its context. The newest System is the process's (instance()).
    System();
    ~System() override;

    static System* instance();

    // Parses argv[1..] and carries out the run: the exit status, or HException (and the project
    // system's SolutionLoadError) for a failure.
    int run(int argc, char** argv);
    void fileArgument(const char* word) override;

    static void printUsage();

    Console console;
    Loader loader;
    // Declared after the objects its context holds, so that it goes first.
    ConsoleScriptSystem scriptSystem;

    bool downloadEnabled = true;
    bool verifyEnabled = true;
    bool helpRequested = false;
    bool disconnectEnabled = true;
    QStringList loadFiles;
    QString targetName;
    QString solutionFile;
    QString projectName;
    QString configurationName;
    ProjectElement* projectNode = nullptr;

private:
    void targetOption(const char*, const char* value);
    void listTargetsOption(const char*, const char*);
    void solutionOption(const char*, const char* value) { solutionFile = QFile::decodeName(value); }
    void projectOption(const char*, const char* value) { projectName = QString::fromLocal8Bit(value); }
    void configOption(const char*, const char* value) { configurationName = QString::fromLocal8Bit(value); }
    void fileTypeOption(const char*, const char* value);
    void listFileTypesOption(const char*, const char*);
    void setPropOption(const char*, const char* value);
    void listPropsOption(const char*, const char*);
    void loadAddressOption(const char*, const char* value);
    void verboseOption(const char*, const char*) { loader.setVerbose(true); }
    void quietOption(const char*, const char*) { loader.setQuiet(true); }
    void noVerifyOption(const char*, const char*) { verifyEnabled = false; }
    void noDownloadOption(const char*, const char*) { downloadEnabled = false; }
    void noDisconnectOption(const char*, const char*) { disconnectEnabled = false; }

    // What -target, -setprop and the listings do, in command-line order, once the line is known to
    // be sound; the listings' text until all of them succeeded.
    std::vector<std::function<void()>> steps;
    QString listings;

    void selectProject();
    void loadAll();
    void loadOne(const QString& file);
};

// The loader's selection, where the IDE gives its own: the selected project (none without
// -solution) and the configuration named with -config.
ProjectElement* activeProjectNode();
QString activeBuildConfiguration();

// The error line of a failure: its text with the markup removed, as "error: %s\n\n", on standard
// error.
void printLoaderError(const QString& text);

// The program: the settings, macros and systems it is built on, then System::run inside the handler
// that reports every failure.
int teskloadMain(int argc, char** argv);
