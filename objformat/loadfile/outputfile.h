#pragma once
// An output file that appears under its name only when complete: bytes go to a private
// temporary file in the same directory, which commit() renames over the target. A failed
// write throws HException; an output never committed is removed.
#include <string>

#include "objformat/loadfile/loadfile_limits.h"

class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Text waiting to be written; callers append to it and call written() now and then.
    std::string& buffer() { return buffer_; }
    void written() {
        if (buffer_.size() >= loadfile_limits::kOutputBlock)
            flush();
    }
    void write(const char* bytes, size_t n) {
        // A whole image goes to the file as it is, not through a copy in the buffer.
        if (n >= loadfile_limits::kOutputBlock && fd_ >= 0) {
            flush();
            writeAll(bytes, n);
            return;
        }
        buffer_.append(bytes, n);
        written();
    }
    // Writes what is pending, closes and renames the file into place.
    void commit();

    const std::string& path() const { return path_; }

private:
    void flush();
    void writeAll(const char* bytes, size_t n);
    [[noreturn]] void fail(int error);

    std::string path_;    // as given, for messages
    std::string target_;  // the file replaced: path_, or the file a symbolic link there names
    std::string tempPath_;
    std::string buffer_;
    int fd_ = -1;
};
