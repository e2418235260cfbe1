#pragma once
// The driver's child processes and temporary files. Children start from an argument vector (never
// through a shell), with /dev/null as standard input; their output is relayed as it comes. The
// temporary files live in a private directory (mode 0700) under $TMPDIR or /tmp, removed with its
// contents at the end of the run, also after SIGINT or SIGTERM.
#include <sys/types.h>

#include <iosfwd>
#include <string>
#include <vector>

class ToolDiagnostics;

class DriverProcesses {
public:
    explicit DriverProcesses(ToolDiagnostics& diagnostics);
    // Removes what is left of the temporary files and their directory.
    ~DriverProcesses();
    DriverProcesses(const DriverProcesses&) = delete;
    DriverProcesses& operator=(const DriverProcesses&) = delete;

    // The installation's prefix from the driver's own file; false when the system cannot tell.
    bool findInstallation();
    // <prefix>/bin/<name>.
    std::string toolProgram(const std::string& name) const;
    // A new file name in the private directory (made at the first call), recorded for deletion:
    // "driva", the process id, a base-36 counter and the extension. Throws HException when the
    // directory cannot be made.
    std::string temporaryName(const std::string& extension);
    // Runs the program (words[0], looked up in PATH when it holds no slash) with the other words as
    // its arguments. Returns its exit status (128 + the signal for a child that was killed), 0
    // without running under noRun, and -1 when it could not be started (reported).
    int runCommand(const std::vector<std::string>& words);
    // Deletes every recorded temporary file (listing each under verbose) and the private directory.
    void deleteTemporaries();

    // Catches SIGINT and SIGTERM (unless ignored): the running child gets the signal too, and the run
    // ends at the next step with "USER BREAK", its temporary files removed, status 1.
    static void installUserBreak();
    // Ends the run (ToolExit) when a user break has come.
    void checkUserBreak();

    // The words as one line for the verbose listing: a word with a space is shown in double quotes.
    static std::string commandLine(const std::vector<std::string>& words);

    std::string installation;  // without a trailing slash
    std::string binDirectory;
    std::string libDirectory;
    std::string includeDirectory;
    bool verbose = false;
    bool noRun = false;

private:
    void relay(int outPipe, int errPipe, pid_t child);

    ToolDiagnostics& diagnostics;
    std::string temporaryDirectory;  // made at the first temporary name; empty before
    unsigned long counter = 0;
    std::vector<std::string> temporaries;
};
