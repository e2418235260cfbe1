#include "core/base/outputfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/base/inputfile.h"

namespace {

// ---- named temporary files, removed by the signal handler

struct PendingTemporary {
    volatile sig_atomic_t used;
    int dirFd;
    char name[32];
};

PendingTemporary pending[kMaxPendingTemporaries];
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls: unlink what may be there, then let the signal end the process as it
// would have without us.
extern "C" void removePendingTemporaries(int signal)
{
    for (PendingTemporary& p : pending)
        if (p.used)
            ::unlinkat(p.dirFd, p.name, 0);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installCleanupHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int s : kCleanupSignals) {
        struct sigaction old;
        // A signal the program ignores (nohup) or handles itself is left as it is.
        if (::sigaction(s, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction action = {};
        action.sa_handler = removePendingTemporaries;
        sigemptyset(&action.sa_mask);
        for (int t : kCleanupSignals)
            sigaddset(&action.sa_mask, t);
        ::sigaction(s, &action, nullptr);
    }
}

// The slot of a named temporary file, taken before the name exists; -1 when every slot is in use
// (the file is then still removed on every failure, only a signal in that moment would leave it).
int registerTemporary(int dirFd, const std::string& name)
{
    installCleanupHandlers();
    for (int i = 0; i < kMaxPendingTemporaries; ++i) {
        if (pending[i].used)
            continue;
        pending[i].dirFd = dirFd;
        std::memcpy(pending[i].name, name.c_str(), name.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        pending[i].used = 1;
        return i;
    }
    return -1;
}

void releaseTemporary(int& slot)
{
    if (slot >= 0)
        pending[slot].used = 0;
    slot = -1;
}

// A short hidden name of its own, so that every target name the file system accepts can be written.
std::string temporaryName()
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned counter = 0;
    unsigned char random[8];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != (ssize_t)sizeof random) {
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        unsigned long long seed = (unsigned long long)now.tv_nsec ^ ((unsigned long long)::getpid() << 20) ^ ++counter;
        for (unsigned char& b : random) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            b = (unsigned char)(seed >> 56);
        }
    }
    std::string name = ".kv";
    for (unsigned char b : random)
        name += digits[b % (sizeof digits - 1)];
    return name + ".tmp";
}

bool namedTemporariesOnly = false;

// Unnamed temporary files are linked into place through /proc; without it they cannot be.
bool unnamedFilesUsable()
{
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable && !namedTemporariesOnly;
}

}  // namespace

void OutputFile::useNamedTemporaries(bool named) { namedTemporariesOnly = named; }

OutputFile::OutputFile(const std::string& path) : OutputFile(path, Options()) {}

OutputFile::OutputFile(const std::string& path, const Options& options) : path_(path), options_(options)
{
    resolveTarget();
    if (!inPlace_)
        openTemporary();
    buffer_.reserve(kOutputBlock * 2);
}

OutputFile::~OutputFile()
{
    if (!committed_)
        abandon();
}

void OutputFile::abandon()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!tempName_.empty())
        ::unlinkat(dirFd_, tempName_.c_str(), 0);
    tempName_.clear();
    releaseTemporary(pendingSlot_);
    if (dirFd_ >= 0)
        ::close(dirFd_);
    dirFd_ = -1;
}

void OutputFile::cantOpen(int error)
{
    abandon();
    throw OutputFileError(OutputFileError::CantOpen, path_, std::strerror(error),
                          "can't open " + path_ + " for writing.");
}

void OutputFile::writeFailed(int error)
{
    abandon();
    const std::string reason = error ? std::strerror(error) : "file already closed";
    throw OutputFileError(OutputFileError::WriteFailed, path_, reason, "error writing " + path_ + ": " + reason);
}

OutputFileError OutputFile::refusal(const std::string& path, const std::string& what, const std::string& name)
{
    const std::string reason = "it is the same file as the " + what + " " + name;
    return OutputFileError(OutputFileError::Refused, path, reason,
                           "output " + path + " is the same file as the " + what + " " + name);
}

void OutputFile::refused(const std::string& what, const std::string& name)
{
    abandon();
    throw refusal(path_, what, name);
}

void OutputFile::refusedOwn(const std::string& reason)
{
    abandon();
    throw OutputFileError(OutputFileError::Refused, path_, reason, "output " + path_ + " is refused: " + reason);
}

void OutputFile::refuseRunInput(const std::string& path)
{
    const RunFiles* run = RunFiles::current();
    struct stat st;
    // The file a symbolic link names is the one that would be replaced.
    if (!run || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    if (const std::string* input = run->findInput(st.st_dev, st.st_ino))
        throw refusal(path, "input", *input);
}

void OutputFile::resolveTarget()
{
    // A name ending in "/" can only be a directory.
    if (path_.empty())
        cantOpen(ENOENT);
    if (path_.back() == '/')
        cantOpen(EISDIR);
    // Symbolic links are followed to the file they name, which is replaced; the links stay.
    std::string p = path_;
    // What the last lstat found, when it is the target itself (not a link): no second look is needed.
    struct stat found = {};
    bool known = false, exists = false;
    bool throughLink = false;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT)
                cantOpen(errno);
            known = true;
            break;
        }
        if (options_.ownFile && S_ISLNK(st.st_mode))
            refusedOwn("it is a symbolic link");
        if (options_.ownFile && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            refusedOwn("it is not a regular file");
        if (!S_ISLNK(st.st_mode)) {
            found = st;
            known = exists = true;
            break;
        }
        if (hops == kMaxOutputLinks)
            cantOpen(ELOOP);
        // A descriptor's link (/dev/stdout is one) names no file to replace: it is written in place.
        if (p.rfind("/proc/", 0) == 0) {
            inPlace_ = true;
            return;
        }
        std::string link(st.st_size > 0 ? (std::size_t)st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n <= 0)
            cantOpen(n < 0 ? errno : ENOENT);
        link.resize((std::size_t)n);
        throughLink = true;
        const std::size_t slash = p.rfind('/');
        p = link[0] == '/' || slash == std::string::npos ? link : p.substr(0, slash + 1) + link;
    }
    target_ = p;

    struct stat st = found;
    if (!known) {
        exists = ::stat(target_.c_str(), &st) == 0;
        if (!exists && errno != ENOENT)
            cantOpen(errno);
    }
    if (exists && S_ISDIR(st.st_mode))
        cantOpen(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, a FIFO or a socket is written in place, as a redirection would write it.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
            cantOpen(errno);
        inPlace_ = true;
        return;
    }
    RunFiles* run = RunFiles::current();
    if (exists) {
        if (run && !options_.mayReplaceInput)
            if (const std::string* input = run->findInput(st.st_dev, st.st_ino))
                refused("input", *input);
        existingMode_ = st.st_mode & 07777;
        const bool ownerReadOnly = !(st.st_mode & S_IWUSR);
        if (options_.replaceReadOnly && throughLink && ownerReadOnly)
            cantOpen(EACCES);
        bool readOnly = ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0;
        const int why = errno;
        if (options_.replaceReadOnly && !throughLink && ownerReadOnly &&
            (!readOnly || (why == EACCES && st.st_uid == ::geteuid()))) {
            // Replaced as if deleted and made afresh: its folder decides, and the rename fails
            // there if it may not.
            *existingMode_ |= S_IWUSR;
            readOnly = false;
        }
        // A file we may not write is refused, as opening it for writing would be.
        if (readOnly)
            cantOpen(why);
        targetExisted_ = true;
        existingOwner_ = st.st_uid;
        existingGroup_ = st.st_gid;
    }
    if (target_.back() == '/')
        cantOpen(EISDIR);
    const std::size_t slash = target_.rfind('/');
    directory_ = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
    baseName_ = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    dirFd_ = ::open(directory_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0)
        cantOpen(errno);
    if (run) {
        struct stat dir;
        if (::fstat(dirFd_, &dir) != 0)
            cantOpen(errno);
        const dev_t device = exists ? st.st_dev : 0;
        const ino_t inode = exists ? st.st_ino : 0;
        if (const std::string* other = run->findOutput(dir.st_dev, dir.st_ino, baseName_, device, inode))
            refused("output", *other);
        run->addOutput(dir.st_dev, dir.st_ino, baseName_, device, inode, path_);
    }
}

void OutputFile::openTemporary()
{
    const mode_t mode = options_.newFileMode & 07777;
    if (unnamedFilesUsable()) {
        fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            unnamed_ = true;
            return;
        }
        // File systems without unnamed files say so in one of these ways; anything else is real.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            cantOpen(errno);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName();
        // Registered before it exists, so that no moment leaves it uncovered.
        pendingSlot_ = registerTemporary(dirFd_, name);
        fd_ = ::openat(dirFd_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            tempName_ = name;
            return;
        }
        const int e = errno;
        releaseTemporary(pendingSlot_);
        if (e != EEXIST)
            cantOpen(e);
    }
    cantOpen(EEXIST);
}

void OutputFile::setTimes(const struct timespec& access, const struct timespec& modification)
{
    times_[0] = access;
    times_[1] = modification;
    haveTimes_ = true;
}

void OutputFile::write(const void* bytes, std::size_t n)
{
    const char* p = static_cast<const char*>(bytes);
    // A whole image goes to the file as it is, not through a copy in the buffer.
    if (n >= kOutputBlock && !inPlace_ && fd_ >= 0) {
        flush();
        writeAll(p, n);
        return;
    }
    buffer_.append(p, n);
    written();
}

void OutputFile::writeFrom(int source, uint64_t offset, uint64_t n)
{
    const auto shortSource = [this] {
        abandon();
        throw OutputFileError(OutputFileError::WriteFailed, path_, "file shorter than when it was opened",
                              "error writing " + path_ + ": file shorter than when it was opened");
    };
    if (!inPlace_ && fd_ >= 0) {
        flush();
        off_t from = static_cast<off_t>(offset);
        while (n > 0) {
            const ssize_t done = ::copy_file_range(source, &from, fd_, nullptr, static_cast<std::size_t>(n), 0);
            if (done < 0 && errno == EINTR)
                continue;
            if (done < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
                break;  // these two files cannot: the bytes come through here
            if (done < 0)
                writeFailed(errno);
            if (done == 0)
                shortSource();
            n -= static_cast<uint64_t>(done);
        }
        offset = static_cast<uint64_t>(from);
    }
    char block[16384];
    while (n > 0) {
        const ssize_t got = ::pread(source, block, static_cast<std::size_t>(std::min<uint64_t>(n, sizeof block)),
                                    static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            writeFailed(errno);
        if (got == 0)
            shortSource();
        write(block, static_cast<std::size_t>(got));
        offset += static_cast<uint64_t>(got);
        n -= static_cast<uint64_t>(got);
    }
}

void OutputFile::flush()
{
    writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void OutputFile::writeAll(const char* p, std::size_t left)
{
    if (fd_ < 0)
        writeFailed(0);
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            writeFailed(n < 0 ? errno : ENOSPC);
        p += n;
        left -= (std::size_t)n;
    }
}

void OutputFile::commit()
{
    if (committed_ || (fd_ < 0 && !inPlace_))
        writeFailed(0);
    if (inPlace_)
        commitInPlace();
    else
        commitReplacement();
    committed_ = true;
    buffer_.clear();
    buffer_.shrink_to_fit();
}

void OutputFile::commitInPlace()
{
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        cantOpen(errno);
    flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        writeFailed(errno);
}

void OutputFile::commitReplacement()
{
    flush();
    // The replaced file's owner, mode and times carry over; failing to keep them is not failing the write.
    if (existingMode_ && (existingOwner_ != ::geteuid() || existingGroup_ != ::getegid()))
        (void)!::fchown(fd_, existingOwner_, existingGroup_);
    if (mode_)
        (void)::fchmod(fd_, *mode_ & 07777);
    else if (existingMode_ && options_.keepExistingMode)
        (void)::fchmod(fd_, *existingMode_);
    if (haveTimes_)
        (void)::futimens(fd_, times_);
    if (unnamed_) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        // Where no file was, the whole file takes its name at once: no rename is needed.
        if (!targetExisted_ && ::linkat(AT_FDCWD, self.c_str(), dirFd_, baseName_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            const int fd = fd_;
            fd_ = -1;
            const int closed = ::close(fd);
            ::close(dirFd_);
            dirFd_ = -1;
            if (closed != 0)
                writeFailed(errno);
            return;
        }
        for (int attempt = 0;; ++attempt) {
            const std::string name = temporaryName();
            pendingSlot_ = registerTemporary(dirFd_, name);
            if (::linkat(AT_FDCWD, self.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                tempName_ = name;
                break;
            }
            const int e = errno;
            releaseTemporary(pendingSlot_);
            if (e != EEXIST || attempt == 100)
                writeFailed(e);
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        writeFailed(errno);
    if (::renameat(dirFd_, tempName_.c_str(), dirFd_, baseName_.c_str()) != 0)
        writeFailed(errno);
    tempName_.clear();
    releaseTemporary(pendingSlot_);
    ::close(dirFd_);
    dirFd_ = -1;
}
