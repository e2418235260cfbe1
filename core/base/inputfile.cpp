#include "core/base/inputfile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {
RunFiles* currentRun = nullptr;

// The kernel's own files (/proc/self/mem, /sys/...) look regular, but their size says nothing of
// what a read gives, and some are not data at all.
bool kernelFile(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC: return true;
    default: return false;
    }
}
}  // namespace

std::string InputError::reason() const
{
    switch (status) {
    case InputStatus::Ok: return std::string();
    case InputStatus::NotRegular:
        // A directory reads as the system says; anything else is simply not a file we read.
        return directory ? std::strerror(EISDIR) : "not a regular file";
    case InputStatus::TooLarge: return "larger than " + std::to_string(limit) + " bytes";
    case InputStatus::ReadFailed:
        if (code == 0)
            return "file shorter than when it was opened";
        break;
    case InputStatus::CantOpen: break;
    }
    return std::strerror(code);
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), error_(other.error_)
{
}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        error_ = other.error_;
    }
    return *this;
}

bool InputFile::fail(InputStatus status, int code)
{
    error_.status = status;
    error_.code = code;
    return false;
}

bool InputFile::open(const std::string& path, uint64_t limit)
{
    close();
    error_ = InputError();
    // Non-blocking, so that opening a FIFO returns at once; the type is checked before any read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(InputStatus::CantOpen, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(InputStatus::CantOpen, e);
    }
    if (!S_ISREG(st.st_mode) || kernelFile(fd)) {
        ::close(fd);
        error_.directory = S_ISDIR(st.st_mode);
        return fail(InputStatus::NotRegular, 0);
    }
    if ((uint64_t)st.st_size > limit) {
        ::close(fd);
        error_.limit = limit;
        return fail(InputStatus::TooLarge, 0);
    }
    // The flag stays: reads of a regular file never wait, whatever it says.
    fd_ = fd;
    size_ = (uint64_t)st.st_size;
    if (RunFiles* run = RunFiles::current())
        run->addInput(st.st_dev, st.st_ino, path);
    return true;
}

void InputFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool InputFile::readAt(uint64_t offset, void* buffer, std::size_t n)
{
    auto* p = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd_, p + got, n - got, (off_t)(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return fail(InputStatus::ReadFailed, errno);
        if (r == 0)
            return fail(InputStatus::ReadFailed, 0);
        got += (std::size_t)r;
    }
    return true;
}

bool InputFile::readAll(std::string& bytes)
{
    bytes.resize((std::size_t)size_);
    if (readAt(0, bytes.data(), bytes.size()))
        return true;
    bytes.clear();
    return false;
}

bool InputFile::readAll(std::vector<unsigned char>& bytes)
{
    bytes.resize((std::size_t)size_);
    if (readAt(0, bytes.data(), bytes.size()))
        return true;
    bytes.clear();
    return false;
}

bool readRegularFile(const std::string& path, std::string& bytes, InputError* error, uint64_t limit)
{
    InputFile file;
    if (file.open(path, limit) && file.readAll(bytes))
        return true;
    if (error)
        *error = file.error();
    return false;
}

RunFiles::RunFiles() : previous(currentRun) { currentRun = this; }

RunFiles::~RunFiles()
{
    if (currentRun == this)
        currentRun = previous;
}

RunFiles* RunFiles::current() { return currentRun; }

void RunFiles::addInput(dev_t device, ino_t inode, const std::string& name)
{
    inputs.push_back({Key{device, inode}, name});
}

const std::string* RunFiles::findInput(dev_t device, ino_t inode) const
{
    for (const Input& input : inputs)
        if (input.file == Key{device, inode})
            return &input.name;
    return nullptr;
}

void RunFiles::addOutput(dev_t dirDevice, ino_t dirInode, const std::string& baseName, dev_t device, ino_t inode,
                         const std::string& name)
{
    outputs.push_back({Key{dirDevice, dirInode}, baseName, Key{device, inode}, name});
}

const std::string* RunFiles::findOutput(dev_t dirDevice, ino_t dirInode, const std::string& baseName, dev_t device,
                                        ino_t inode) const
{
    for (const Output& o : outputs)
        if ((o.directory == Key{dirDevice, dirInode} && o.baseName == baseName) ||
            (inode != 0 && o.file == Key{device, inode}))
            return &o.name;
    return nullptr;
}
