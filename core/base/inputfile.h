#pragma once
// The one reader of input files: every input of every tool (sources and their includes, object files,
// archives, load files, argument files) is opened here.
//
// What it promises:
//  - Only regular files are read. A directory, device, FIFO or socket is refused before a byte is
//    read from it, so that a FIFO never blocks and /dev/zero never fills memory; so is a file of the
//    kernel's (/proc, /sys), which only looks regular. The caller reports that with its own message
//    for a file it cannot access.
//  - What it reads is bounded: a file larger than the limit is refused before its bytes are read.
//  - Every failure is reported, as an InputError the caller turns into its own message: a file that
//    cannot be opened, a read error, and a file that ends before the size it had when opened.
//  - While a RunFiles exists (a tool's main makes one through runTool, toolmain.h), every file opened
//    is recorded there by device and inode, so that the output writer (outputfile.h) can refuse an
//    output that is one of the run's inputs.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/baselimits.h"

enum class InputStatus { Ok, CantOpen, NotRegular, TooLarge, ReadFailed };

struct InputError {
    InputStatus status = InputStatus::Ok;
    int code = 0;            // errno of CantOpen and ReadFailed (0: the file ended early)
    bool directory = false;  // NotRegular: the file is a directory
    uint64_t limit = 0;      // TooLarge: the bound it exceeds

    // The reason as a short text: the system's text for the error number, "not a regular file",
    // "larger than N bytes", "file shorter than when it was opened".
    std::string reason() const;
};

class InputFile {
public:
    InputFile() = default;
    ~InputFile() { close(); }
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens a regular file of at most `limit` bytes; false with error() set.
    bool open(const std::string& path, uint64_t limit = kMaxInputFileBytes);
    void close();

    bool isOpen() const { return fd_ >= 0; }
    // Bytes of the file when it was opened.
    uint64_t size() const { return size_; }
    int descriptor() const { return fd_; }
    const InputError& error() const { return error_; }

    // Exactly `n` bytes at `offset` into `buffer`; false (ReadFailed) on an error or an early end.
    bool readAt(uint64_t offset, void* buffer, std::size_t n);
    // The whole file, as large as it was when opened.
    bool readAll(std::string& bytes);
    bool readAll(std::vector<unsigned char>& bytes);

private:
    bool fail(InputStatus status, int code);

    int fd_ = -1;
    uint64_t size_ = 0;
    InputError error_;
};

// The whole regular file at `path`: true with its bytes; false with `error` (when given) set.
bool readRegularFile(const std::string& path, std::string& bytes, InputError* error = nullptr,
                     uint64_t limit = kMaxInputFileBytes);

// The files of one run of a tool: the inputs it opened, by device and inode, and the outputs it
// made, so that the writer can refuse an output that is one of them. One exists at a time while a
// tool runs (runTool, toolmain.h, makes it); without one nothing is recorded and nothing refused.
class RunFiles {
public:
    RunFiles();
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    static RunFiles* current();
    void addInput(dev_t device, ino_t inode, const std::string& name);
    // The name of the input with that device and inode, or null.
    const std::string* findInput(dev_t device, ino_t inode) const;
    // An output: the directory it is made in and its name there, and the file it replaces (when it
    // exists; a zero inode otherwise).
    void addOutput(dev_t dirDevice, ino_t dirInode, const std::string& baseName, dev_t device, ino_t inode,
                   const std::string& name);
    // The name of an earlier output of that place or file, or null.
    const std::string* findOutput(dev_t dirDevice, ino_t dirInode, const std::string& baseName, dev_t device,
                                  ino_t inode) const;

private:
    struct Key {
        dev_t device;
        ino_t inode;
        bool operator==(const Key&) const = default;
    };
    struct Input {
        Key file;
        std::string name;
    };
    struct Output {
        Key directory;
        std::string baseName;
        Key file;
        std::string name;
    };
    // Recorded for every input, looked up only for each output: a list is all it takes.
    std::vector<Input> inputs;
    std::vector<Output> outputs;
    RunFiles* previous;
};
