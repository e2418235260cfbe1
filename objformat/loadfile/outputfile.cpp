#include "objformat/loadfile/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/base/hexception.h"
#include "objformat/loadfile/loadfile_limits.h"

// The process's umask, read without changing it (umask(2) would, for a moment, for every thread).
static mode_t currentUmask() {
    mode_t mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned value;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                break;
            }
        }
        std::fclose(f);
    }
    return mask;
}

OutputFile::OutputFile(const std::string& path) : path_(path), target_(path) {
    // A symbolic link stays: the file it names is replaced.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target_ = real;
            std::free(real);
        }
    }
    // A hidden sibling whose name stays within the file-name length limit.
    size_t slash = target_.rfind('/');
    std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string pattern = dir + "." + base.substr(0, loadfile_limits::kTempBaseChars) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0)
        throw HException("can't open " + path + " for writing.");
    tempPath_ = name.data();
    // mkstemp makes the file private; give it the mode a plain create would (or the old file's).
    mode_t mode;
    if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        mode = 0666 & ~currentUmask();
    }
    ::fchmod(fd_, mode);
    buffer_.reserve(loadfile_limits::kOutputBlock * 2);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tempPath_.c_str());
    }
}

void OutputFile::fail(int error) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    ::unlink(tempPath_.c_str());
    throw HException("error writing " + path_ + ": " + std::strerror(error));
}

void OutputFile::flush() {
    writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void OutputFile::writeAll(const char* p, size_t left) {
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= size_t(n);
    }
}

void OutputFile::commit() {
    if (fd_ < 0)
        throw HException("error writing " + path_ + ": file already closed");
    // No fsync: like the compilers and linkers around it, a build tool leaves durability to the
    // file system; the rename alone keeps a crash or kill from exposing a half-written file.
    flush();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(tempPath_.c_str(), target_.c_str()) != 0)
        fail(errno);
}
