#pragma once
// teskbuild: builds a solution file's projects from the command line as the IDE does. It loads the
// solution, selects the whole solution, a linked solution or one project, checks the configuration
// and hands the build to the program's build system with the console builder.
//
// Exit status: 0 when everything asked for was built (or was up to date) and for the usage text;
// 1 for a command line it cannot use, an unknown project, solution or configuration, a solution it
// cannot load, an error it caught, and a build that failed or was stopped. SIGINT, SIGTERM or SIGHUP
// stops the running tool (its whole process group) and waits for it, then the program ends by the
// signal.
#include "cmdline/argparse.h"

#include <QString>

// Ends the program with a status from inside the option handlers.
struct TeskBuildExit {
    int status;
};

class TeskBuildArgParse : public ArgParse {
public:
    TeskBuildArgParse();

    void fileArgument(const char* word) override;
    // Usage, parsing and the consistency rules: returns only with a usable command line, otherwise
    // throws TeskBuildExit after the messages.
    void parseAndCheck(int argc, char** argv);
    [[noreturn]] static void printUsage();

    QString configurationName;
    QString solutionFile;
    QString projectName;
    QString solutionName;
    // A value option given with an empty value is still given.
    bool configurationGiven = false;
    bool projectGiven = false;
    bool solutionGiven = false;
    bool batch = false;
    bool clean = false;
    bool echo = false;
    bool show = false;
    bool rebuild = false;
    bool verbose = false;

private:
    void configOption(const char* option, const char* value);
    void defineOption(const char* option, const char* value);
    void helpOption(const char* option, const char* value);
    void projectOption(const char* option, const char* value);
    void solutionOption(const char* option, const char* value);
};

int teskbuildMain(int argc, char** argv);
