#pragma once
// The one writer of output files: every file a tool writes (objects, executables, load files, maps,
// archives), and the plain-file writers of the Qt side, go through OutputFile.
//
// What it promises:
//  - Nothing appears under the output's name before commit(). The bytes go to an unnamed temporary
//    file in the target's directory (or, on a file system without those, a short hidden name there),
//    which commit() puts in place with one rename. Temporary names never derive from the target's,
//    so every name the file system accepts can be written.
//  - Every failure throws OutputFileError and leaves an existing file whole. An output destroyed
//    without commit() leaves nothing behind; so does a run ended by SIGINT, SIGTERM or SIGHUP (their
//    handler only unlinks the few named temporary files that can exist, then the signal goes on).
//  - A symbolic link is written through: the file it names is replaced and the link stays. A
//    program's own file (Options::ownFile: a session, a record, a cache) is never written through a
//    link or into a device or FIFO: such a name is refused and left as it is.
//  - An existing output that is not a regular file (a device, a FIFO, /dev/stdout) is written in place,
//    as a shell redirection would, and only at commit(): nothing reaches it before.
//  - A replaced file keeps its mode (and its owner, where we may set it); a new file gets the creation
//    mode under the umask, which the kernel applies: the process umask is neither changed nor read.
//  - Refused before anything is written: a directory, an existing file we may not write, and an output
//    that is the same file (device and inode) as an input of the run (RunFiles, inputfile.h) or as an
//    earlier output of the run.
//  - No fsync: like the compilers and linkers around it, a tool leaves durability to the file system;
//    the rename keeps a crash or a kill from ever showing a half-written file under the name.
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/baselimits.h"
#include "core/base/hexception.h"

class OutputFileError : public HException {
public:
    enum Kind {
        CantOpen,     // "can't open PATH for writing."; `reason` says why
        Refused,      // the output is an input or another output of the run, or an own file's name is a
                      // link or not a regular file; the message says which
        WriteFailed,  // "error writing PATH: REASON"
    };
    OutputFileError(Kind kind, const std::string& path, const std::string& reason, const std::string& message)
        : HException(message), kind(kind), path(path), reason(reason)
    {
    }

    Kind kind;
    std::string path;    // as the caller named it
    std::string reason;  // the system's text, or the refusal
};

class OutputFile {
public:
    // Throws OutputFileError (Refused) when writing `path` would replace an input of this run: the
    // writer's own check, for a program that names outputs other programs write.
    static void refuseRunInput(const std::string& path);

    // For tests: every output takes a named temporary file, as on a file system without unnamed ones.
    static void useNamedTemporaries(bool named);

    struct Options {
        mode_t newFileMode = 0666;     // a new file's mode, before the umask
        bool keepExistingMode = true;  // a replaced file keeps its mode; else it too gets newFileMode
        bool mayReplaceInput = false;  // for an archive rewritten from its own members
        // A read-only output file is replaced too, made writable for its owner (what deleting it and
        // writing it afresh would give). Only the file named itself: a read-only file that a link
        // names stays refused, also for root, since its mode is all that keeps it from being written.
        bool replaceReadOnly = false;
        // The program's own file: a symbolic link or a file that is not regular under the name is
        // refused, never followed or written in place (the rename replaces only a regular file).
        bool ownFile = false;
    };

    // Checks the target and opens the temporary file; throws OutputFileError.
    explicit OutputFile(const std::string& path);
    OutputFile(const std::string& path, const Options& options);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Text waiting to be written: callers append to it and call written() now and then.
    std::string& buffer() { return buffer_; }
    void written()
    {
        if (buffer_.size() >= kOutputBlock && !inPlace_)
            flush();
    }
    void write(const void* bytes, std::size_t n);
    // Appends `n` bytes of the open file `source` from `offset`, copied inside the kernel where the
    // file systems allow it; throws OutputFileError, also for a source that ends early.
    void writeFrom(int source, uint64_t offset, uint64_t n);

    // The mode of the file being replaced; none for a new file (and an output written in place).
    std::optional<mode_t> existingMode() const { return existingMode_; }
    // The mode and times the file gets at commit(), in place of the kept or created ones.
    void setMode(mode_t mode) { mode_ = mode; }
    void setTimes(const struct timespec& access, const struct timespec& modification);

    // Writes what is pending and puts the file in place; throws OutputFileError.
    void commit();

    const std::string& path() const { return path_; }

private:
    void resolveTarget();
    void openTemporary();
    void flush();
    void writeAll(const char* bytes, std::size_t n);
    void commitInPlace();
    void commitReplacement();
    void abandon();
    [[noreturn]] void cantOpen(int error);
    [[noreturn]] void writeFailed(int error);
    [[noreturn]] void refused(const std::string& what, const std::string& name);
    [[noreturn]] void refusedOwn(const std::string& reason);
    static OutputFileError refusal(const std::string& path, const std::string& what, const std::string& name);

    std::string path_;    // as given, for messages
    std::string target_;  // the file replaced: the path, or the file its symbolic links name
    std::string directory_, baseName_;
    int dirFd_ = -1;
    int fd_ = -1;
    int pendingSlot_ = -1;  // the signal handler's slot of the named temporary file
    bool unnamed_ = false;  // an O_TMPFILE file, linked into the directory only at commit()
    bool inPlace_ = false;  // an existing device, FIFO or descriptor: written at commit()
    bool committed_ = false;
    bool targetExisted_ = false;  // a file was there when the output was opened
    std::string tempName_;  // the named temporary file in the directory, when there is one
    std::optional<mode_t> existingMode_;
    std::optional<mode_t> mode_;
    uid_t existingOwner_ = 0;
    gid_t existingGroup_ = 0;
    bool haveTimes_ = false;
    struct timespec times_[2] = {};
    Options options_;
    std::string buffer_;
};
