#pragma once
// The one way a program of the suite starts another, and the one way it waits for it.
//
// What it promises:
//  - The child runs words[0] (looked up in PATH when it holds no slash) with the other words as its
//    arguments: an argument vector, never a command text for a shell.
//  - Standard input is /dev/null unless input is fed; each output stream is passed on (ours), captured
//    through a pipe, thrown away, or written to a file; standard error may follow standard output.
//  - The child starts with an empty signal mask and SIGPIPE and SIGCHLD at their defaults, whatever
//    the parent blocks; signals the parent ignores stay ignored (nohup).
//  - A child that cannot be started (no program, a working directory or output file that cannot be
//    had) is reported by start() with the system's error before anything runs.
//  - The status is the child's exit code, or 128 + the signal for a child a signal ended; endSignal()
//    tells the two apart (an exit code of 128 + n is not a signal).
//  - wait() feeds the input and collects what is captured at the same time, so that no pipe fills; a
//    grandchild that keeps a pipe open after the child ended does not keep it waiting.
//  - A child in a process group of its own is stopped with everything it started: stop() signals the
//    group, gives it a grace time, kills what is left and waits.
//  - A ChildProcess destroyed while its child runs kills the child (its group) and waits: none is
//    left behind, running or as a zombie, unless it was detached.
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct ChildOptions {
    enum Stream {
        Pass,      // the parent's own
        Capture,   // a pipe: wait() collects it, or the caller reads it (readAvailable)
        Null,      // /dev/null
        ToFile,    // the file named in outputFile / errorFile, created or emptied
        ToOutput,  // standard error only: wherever standard output goes
    };
    Stream output = Pass;
    Stream error = Pass;
    std::string outputFile;
    std::string errorFile;
    std::optional<std::string> input;  // fed to standard input; /dev/null without
    std::string workingDirectory;      // empty: the parent's
    // "NAME=value" items that make up the whole environment; none: the parent's.
    std::optional<std::vector<std::string>> environment;
    bool ownProcessGroup = false;  // a group of its own, so that stop() reaches what it starts
    bool newSession = false;       // detached from the parent's terminal and session
};

class ChildProcess {
public:
    // Status of a child that could not be started (or was never started).
    static constexpr int kNotStarted = -1;
    enum Channel { Output, Error };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the child; false (startError() says why) when it cannot be started.
    bool start(const std::vector<std::string>& words, const ChildOptions& options = {});
    int startError() const { return startError_; }
    bool running() const { return pid_ > 0 && !reaped_; }
    pid_t pid() const { return pid_; }

    // Waits for the end, feeding the input and collecting what is captured; the status.
    int wait();
    // As wait(), for at most `milliseconds`; nothing when the child still runs.
    std::optional<int> waitFor(int milliseconds);
    // Whether the child has ended, without waiting (its status is left for wait()).
    bool ended();

    // Sends the signal to the child, or to its whole group when it has one of its own.
    void signal(int signal);
    // Signals as above, waits up to `graceMilliseconds`, then kills what is left; the status.
    int stop(int signal = SIGTERM, int graceMilliseconds = 2000);
    // Lets the child run on unwatched: its pipes are closed and it is reaped in the background.
    void detach();

    // What wait() collected of a captured stream.
    const std::string& output() const { return collected_[Output]; }
    const std::string& errorOutput() const { return collected_[Error]; }
    // The captured stream's descriptor (non-blocking), for a caller that watches it; -1 when not
    // captured or ended.
    int descriptor(Channel channel) const { return fds_[channel]; }
    // A descriptor that becomes readable when the child ends; -1 where the system has none.
    int exitDescriptor() const { return exitFd_; }
    // Appends what the captured stream holds now (at most `most` bytes), without waiting; false once
    // it has ended.
    bool readAvailable(Channel channel, std::string& into, std::size_t most = std::string::npos);
    // The same once the stream has something or has ended, waiting at most `milliseconds` (-1: as
    // long as it takes).
    bool readSome(Channel channel, std::string& into, int milliseconds = -1);
    // The signal that ended the reaped child; 0 when it exited (or has not been reaped).
    int endSignal() const { return endSignal_; }
    // The reaped child's resource use (peak memory, times).
    const struct rusage& usage() const { return usage_; }

private:
    bool serve(int timeoutMilliseconds);
    void feed();
    void closeAll();
    int reap();

    pid_t pid_ = -1;
    bool reaped_ = false;
    bool ownGroup_ = false;
    int status_ = kNotStarted;
    int endSignal_ = 0;
    int startError_ = 0;
    int fds_[2] = {-1, -1};
    int inputFd_ = -1;
    int exitFd_ = -1;
    std::string input_;
    std::size_t inputDone_ = 0;
    std::string collected_[2];
    struct rusage usage_ {};
};

// A captured run to its end: the status (kNotStarted when it could not start) and what it wrote.
struct ChildResult {
    int status = ChildProcess::kNotStarted;
    int startError = 0;
    std::string output;
    std::string error;
};
ChildResult runChild(const std::vector<std::string>& words, ChildOptions options = {});

// The status for a wait status: the exit code, or 128 + the signal.
int childStatus(int waitStatus);
