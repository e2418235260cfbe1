#include "objformat/archive/objectarchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

void put32(unsigned char* p, std::uint32_t v) {
    p[0] = v & 0xff;
    p[1] = (v >> 8) & 0xff;
    p[2] = (v >> 16) & 0xff;
    p[3] = (v >> 24) & 0xff;
}

std::uint32_t get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// The name as it reads back from a row: up to its first NUL, at most the field's width.
std::string_view fieldName(std::string_view name, std::size_t width) {
    name = name.substr(0, std::min(width, name.size()));
    return name.substr(0, name.find('\0'));
}

// Bytes in the stream from its start, when it can tell; otherwise nothing is known.
std::optional<long> streamSize(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0)
        return std::nullopt;
    long end = std::ftell(f);
    if (std::fseek(f, 0, SEEK_SET) != 0 || end < 0)
        return std::nullopt;
    return end;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void ArchiveEntry::encode(Form form, std::uint32_t rowOffset, unsigned char* row) const {
    std::size_t width = nameSize(form);
    std::memset(row, 0, rowSize(form));
    std::string_view n = fieldName(name, width);
    std::memcpy(row, n.data(), n.size());
    put32(row + width, rowOffset);
    put32(row + width + 4, size);
    if (form == Package) {
        row[width + 8] = writable ? 1 : 0;
        put32(row + width + 12, time);
    }
}

ArchiveEntry ArchiveEntry::decode(Form form, const unsigned char* row) {
    std::size_t width = nameSize(form);
    ArchiveEntry e;
    // The field need not hold a terminator: copy by its width, never past it.
    e.name.assign(reinterpret_cast<const char*>(row), ::strnlen(reinterpret_cast<const char*>(row), width));
    e.offset = get32(row + width);
    e.size = get32(row + width + 4);
    if (form == Package) {
        e.writable = row[width + 8] == 1;
        e.time = get32(row + width + 12);
    }
    return e;
}

ObjectArchive::ObjectArchive(ArchiveEntry::Form form) : rowForm(form) {}

ObjectArchive::~ObjectArchive() { close(); }

int ObjectArchive::open(std::FILE* stream, const std::string& path) {
    if (file != stream)
        close();
    archivePath = path;
    file = stream;
    count = 0;
    memberList.clear();
    if (!stream)
        return Ok;
    std::optional<long> size = streamSize(stream);
    std::rewind(stream);
    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, kHeaderSize, stream) != kHeaderSize || get32(header) != kMagic)
        return BadHeader;
    std::uint32_t rows = get32(header + 4);
    if (rows > 0x7fffffffu)
        return BadHeader;
    // The count comes from the file: reserve no more rows than the file can hold.
    std::size_t rowBytes = ArchiveEntry::rowSize(rowForm);
    std::size_t room = size && *size > long(kHeaderSize) ? std::size_t(*size - long(kHeaderSize)) / rowBytes : 0;
    memberList.reserve(std::min<std::size_t>(rows, room));
    std::vector<unsigned char> row(rowBytes);
    for (std::uint32_t i = 0; i < rows; ++i) {
        if (std::fread(row.data(), 1, rowBytes, stream) != rowBytes)
            return BadTable;
        memberList.push_back({ArchiveEntry::decode(rowForm, row.data()), path});
        ++count;
    }
    return Ok;
}

void ObjectArchive::addMember(const std::string& source, std::string_view name, std::uint32_t offset,
                              std::uint32_t size, bool writable, std::uint32_t time) {
    ArchiveEntry e;
    e.name = fieldName(name, ArchiveEntry::nameSize(rowForm));
    e.offset = offset;
    e.size = size;
    e.writable = writable;
    e.time = time;
    memberList.push_back({std::move(e), source});
    ++count;
}

int ObjectArchive::fail(const char* format, const std::string& name) {
    int n = std::snprintf(nullptr, 0, format, name.c_str());
    error.assign(std::size_t(std::max(n, 0)) + 1, '\0');
    std::snprintf(error.data(), error.size(), format, name.c_str());
    error.pop_back();
    return IoError;
}

int ObjectArchive::write(const std::string& path) {
    close();
    archivePath = path;
    error.clear();

    // The whole file must be addressable by the rows' 32-bit offsets.
    std::size_t rowBytes = ArchiveEntry::rowSize(rowForm);
    std::uint64_t total = kHeaderSize + std::uint64_t(memberList.size()) * rowBytes;
    for (const auto& m : memberList)
        total += m.entry.size;
    if (memberList.size() > 0x7fffffffu || total > 0xffffffffu)
        return fail("FATAL: %s would not fit 32-bit offsets.\n", path);

    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail("FATAL: can't create %s.\n", path);
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    FilePtr out(::fdopen(fd, "wb+"));
    if (!out) {
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("FATAL: can't create %s.\n", path);
    }
    auto abandon = [&](const char* format, const std::string& name) {
        out.reset();
        ::unlink(temp.c_str());
        return fail(format, name);
    };
    static const char* const kWriteError = "FATAL: write error on %s.\n";
    static const char* const kReadError = "FATAL: read error on %s.\n";

    unsigned char header[kHeaderSize];
    put32(header, magic);
    put32(header + 4, std::uint32_t(memberList.size()));
    if (std::fwrite(header, 1, kHeaderSize, out.get()) != kHeaderSize)
        return abandon(kWriteError, path);

    std::vector<unsigned char> row(rowBytes);
    std::uint32_t offset = std::uint32_t(kHeaderSize + memberList.size() * rowBytes);
    for (const auto& m : memberList) {
        m.entry.encode(rowForm, offset, row.data());
        if (std::fwrite(row.data(), 1, rowBytes, out.get()) != rowBytes)
            return abandon(kWriteError, path);
        offset += m.entry.size;
    }

    // Consecutive members of one source share its stream.
    FilePtr source;
    const std::string* sourcePath = nullptr;
    unsigned char chunk[kCopyChunk];
    for (const auto& m : memberList) {
        if (!sourcePath || *sourcePath != m.source) {
            source.reset(std::fopen(m.source.c_str(), "rb"));
            sourcePath = &m.source;
            if (!source)
                return abandon(kReadError, m.source);
        }
        if (std::fseek(source.get(), long(m.entry.offset), SEEK_SET) != 0)
            return abandon(kReadError, m.source);
        for (std::uint32_t left = m.entry.size; left > 0;) {
            std::size_t piece = std::min<std::size_t>(left, kCopyChunk);
            if (std::fread(chunk, 1, piece, source.get()) != piece)
                return abandon(kReadError, m.source);
            if (std::fwrite(chunk, 1, piece, out.get()) != piece)
                return abandon(kWriteError, path);
            left -= std::uint32_t(piece);
        }
    }
    source.reset();

    if (std::fflush(out.get()) != 0 || ::fsync(fileno(out.get())) != 0)
        return abandon(kWriteError, path);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return abandon(kWriteError, path);
    file = out.release();
    return Ok;
}

int ObjectArchive::close() {
    if (!file)
        return 0;
    int result = std::fclose(file);
    file = nullptr;
    return result;
}

void ObjectArchive::discard() {
    close();
    if (!archivePath.empty())
        std::remove(archivePath.c_str());
    archivePath.clear();
}

std::optional<std::string> memberRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return std::nullopt;
    if (name.size() >= 2 && name[1] == ':')
        return std::nullopt;
    std::string path;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        std::string_view part = name.substr(start, end - start);
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7f)
                return std::nullopt;
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!path.empty())
                path += '/';
            path += part;
        }
        start = end + 1;
    }
    if (path.empty())
        return std::nullopt;
    return path;
}
