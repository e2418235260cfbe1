#include "tools/driver/driva_process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <ostream>

#include "cmdline/tooldiagnostics.h"
#include "core/base/childprocess.h"
#include "core/base/hexception.h"
#include "core/base/installation.h"
#include "core/base/toolmain.h"

namespace {

constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Set by the handler, read by the run: the signal that asked to stop, and the child to pass it on to.
volatile sig_atomic_t userBreak = 0;
volatile sig_atomic_t runningChild = 0;

// Async-signal-safe: notes the break and passes it on to the running child and whatever it started
// (its own process group); a second break kills them.
void onUserBreak(int signal)
{
    const pid_t child = (pid_t)runningChild;
    if (userBreak) {
        if (child > 0)
            ::kill(-child, SIGKILL);
        return;
    }
    userBreak = signal;
    if (child > 0)
        ::kill(-child, signal);
}

// Ends the process by the signal, as the shell and build tools expect of a program interrupted.
[[noreturn]] void endBySignal(int signal)
{
    std::cout.flush();
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    throw ToolExit{128 + signal};
}

// The path's components; empty and "." ones dropped.
std::vector<std::string> componentsOf(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

DriverProcesses::DriverProcesses(ToolDiagnostics& d) : diagnostics(d) {}

DriverProcesses::~DriverProcesses() { deleteTemporaries(); }

bool DriverProcesses::findInstallation()
{
    const std::string self = ownProgramPath();
    if (self.empty())
        return false;
    installation = installationPrefixOf(self);
    if (installation.empty())
        return false;
    const std::string base = installation == "/" ? std::string() : installation;
    binDirectory = base + "/bin";
    libDirectory = base + "/lib";
    includeDirectory = base + "/include";
    return true;
}

std::string DriverProcesses::toolProgram(const std::string& name) const { return binDirectory + "/" + name; }

void DriverProcesses::reservePlaceOf(const std::string& path)
{
    const std::vector<std::string> parts = componentsOf(path);
    if (!path.empty() && path[0] != '/' && !parts.empty())
        taken.insert(parts[0]);
}

std::string DriverProcesses::temporaryName(const std::string& base, const std::string& extension)
{
    if (!directory.made() && !directory.make("driva"))
        throw HException(directory.errorText());
    std::string name = base + extension;
    for (unsigned long n = 2; taken.count(name); ++n)
        name = base + "_" + std::to_string(n) + extension;
    taken.insert(name);
    temporaries.push_back(directory(name));
    return temporaries.back();
}

bool DriverProcesses::isTemporary(const std::string& path) const
{
    for (const std::string& t : temporaries)
        if (t == path)
            return true;
    return false;
}

std::string DriverProcesses::absolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return std::string();
    const std::string here = buffer;
    return (here == "/" ? std::string() : here) + "/" + path;
}

std::string DriverProcesses::nameInPrivateDirectory(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    const std::string absolute = absolutePath(path);
    const std::vector<std::string> parts = componentsOf(path);
    if (noRun || !directory.made() || parts.empty())
        return noRun ? path : absolute;
    // Only down from the private directory, through directories made here: a link never leads a
    // name out of it.
    std::string place = directory.path();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "..")
            return absolute;
        place += "/" + parts[i];
        const bool last = i + 1 == parts.size();
        struct stat st;
        if (::lstat(place.c_str(), &st) == 0) {
            if (last)
                return S_ISLNK(st.st_mode) && sameFile(place, absolute) ? path : absolute;
            if (!S_ISDIR(st.st_mode))
                return absolute;
            continue;
        }
        if (errno != ENOENT)
            return absolute;
        if (last)
            return ::symlink(absolute.c_str(), place.c_str()) == 0 ? path : absolute;
        if (::mkdir(place.c_str(), 0700) != 0)
            return absolute;
    }
    return absolute;
}

std::string DriverProcesses::commandLine(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty())
            line += ' ';
        if (w.find(' ') != std::string::npos)
            line += "\"" + w + "\"";
        else
            line += w;
    }
    return line;
}

int DriverProcesses::runCommand(const std::vector<std::string>& words, const std::string& workingDirectory)
{
    checkUserBreak();
    if (words.empty())
        return -1;
    if (verbose)
        diagnostics.stream << commandLine(words) << "\n" << std::flush;
    if (noRun)
        return 0;
    ChildOptions options;
    options.workingDirectory = workingDirectory;
    // A process group of its own, so that a break reaches everything the child started.
    options.ownProcessGroup = true;
    std::cout.flush();
    ChildProcess child;
    if (!child.start(words, options)) {
        diagnostics.error() << "can't run " << words[0] << ": " << std::strerror(child.startError()) << "\n";
        return -1;
    }
    runningChild = child.pid();
    // A break that came while the child was being started reaches it now.
    if (userBreak)
        child.signal(userBreak);
    const int status = child.wait();
    runningChild = 0;
    checkUserBreak();
    return status;
}

void DriverProcesses::deleteTemporaries()
{
    for (const std::string& name : temporaries) {
        if (verbose)
            diagnostics.stream << "del " << name << "\n";
        if (!noRun)
            ::unlink(name.c_str());
    }
    temporaries.clear();
    taken.clear();
    // Whatever a child or the archive step left in the directory goes with it.
    directory.remove();
}

void DriverProcesses::installUserBreak()
{
    for (int signal : kBreakSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onUserBreak;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no restart: a wait for the child wakes up
        ::sigaction(signal, &action, nullptr);
    }
}

void DriverProcesses::checkUserBreak()
{
    if (!userBreak)
        return;
    const int signal = userBreak;
    // Whoever read our output may be gone with the terminal: the cleanup still happens.
    ::signal(SIGPIPE, SIG_IGN);
    diagnostics.stream << "\nUSER BREAK\n" << std::flush;
    deleteTemporaries();
    endBySignal(signal);
}
