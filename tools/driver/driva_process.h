#pragma once
// The driver's child processes and temporary files. Children start from an argument vector (never
// through a shell), with /dev/null as standard input, their output passed straight to ours. The
// temporary files live in a private directory (mode 0700) under $TMPDIR or /tmp, named after their
// sources, and go with the directory at the end of the run, also after SIGINT, SIGTERM or SIGHUP.
#include <set>
#include <string>
#include <vector>

#include "core/base/tempdir.h"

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
    // the base name and the extension, or base_2, base_3, ... once that name is taken. Throws
    // HException when the directory cannot be made.
    std::string temporaryName(const std::string& base, const std::string& extension);
    // Keeps temporaryName from handing out the name under which nameInPrivateDirectory would put a
    // relative path (its first component).
    void reservePlaceOf(const std::string& path);
    bool isTemporary(const std::string& path) const;
    // The private directory; empty before the first temporary name.
    const std::string& privateDirectory() const { return directory.path(); }
    // How a program working in the private directory finds `path` (named relative to our directory)
    // by the name it was given: an absolute path as it is, a relative one through a symbolic link
    // made there under that very name; the absolute path where no such link can be made (a name
    // that climbs with "..", or one already taken).
    std::string nameInPrivateDirectory(const std::string& path);
    // Our directory made absolute; empty when the system cannot tell.
    static std::string absolutePath(const std::string& path);

    // Runs the program (words[0], looked up in PATH when it holds no slash) with the other words as
    // its arguments, in `workingDirectory` (ours when empty). Returns its exit status (128 + the
    // signal for a child that was killed), 0 without running under noRun, and -1 when it could not
    // be started (reported).
    int runCommand(const std::vector<std::string>& words, const std::string& workingDirectory = std::string());
    // Deletes every recorded temporary file (listing each under verbose) and the private directory.
    void deleteTemporaries();

    // Catches SIGINT, SIGTERM and SIGHUP (unless ignored): the running child and its group get the
    // signal too, and the run ends at the next step with "USER BREAK", its temporary files removed,
    // by the same signal.
    static void installUserBreak();
    // Ends the run when a user break has come.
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
    ToolDiagnostics& diagnostics;
    PrivateDirectory directory;  // made at the first temporary name
    std::vector<std::string> temporaries;
    std::set<std::string> taken;  // names in the private directory, handed out or reserved
};
