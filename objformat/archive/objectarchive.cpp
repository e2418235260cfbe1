#include "objformat/archive/objectarchive.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/base/outputfile.h"

namespace {

void put32(unsigned char* p, std::uint32_t v)
{
    p[0] = v & 0xff;
    p[1] = (v >> 8) & 0xff;
    p[2] = (v >> 16) & 0xff;
    p[3] = (v >> 24) & 0xff;
}

std::uint32_t get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// The name as it reads back from a row: up to its first NUL, at most the field's width.
std::string_view fieldName(std::string_view name, std::size_t width)
{
    name = name.substr(0, std::min(width, name.size()));
    return name.substr(0, name.find('\0'));
}

}  // namespace

void ArchiveEntry::encode(Form form, std::uint32_t rowOffset, unsigned char* row) const
{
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

ArchiveEntry ArchiveEntry::decode(Form form, const unsigned char* row)
{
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

std::string ArchiveEntry::storedName(Form form, std::string_view name)
{
    return std::string(fieldName(name, nameSize(form)));
}

ObjectArchive::ObjectArchive(ArchiveEntry::Form form) : rowForm(form) {}

ObjectArchive::~ObjectArchive() { close(); }

int ObjectArchive::open(const std::string& path)
{
    close();
    archivePath = path;
    count = 0;
    memberList.clear();
    if (!input.open(path))
        return CantOpen;
    const std::uint64_t size = input.size();
    unsigned char header[kHeaderSize];
    if (size < kHeaderSize || !input.readAt(0, header, kHeaderSize) || get32(header) != kMagic)
        return BadHeader;
    std::uint32_t rows = get32(header + 4);
    if (rows > 0x7fffffffu)
        return BadHeader;
    // The count comes from the file: the table is read at once, never beyond what the file holds.
    const std::size_t rowBytes = ArchiveEntry::rowSize(rowForm);
    const std::uint64_t room = (size - kHeaderSize) / rowBytes;
    const std::size_t present = std::size_t(std::min<std::uint64_t>(rows, room));
    std::vector<unsigned char> table(present * rowBytes);
    if (!input.readAt(kHeaderSize, table.data(), table.size()))
        return BadTable;
    memberList.reserve(present);
    for (std::size_t i = 0; i < present; ++i) {
        memberList.push_back({ArchiveEntry::decode(rowForm, table.data() + i * rowBytes), path});
        ++count;
    }
    return present < rows ? BadTable : Ok;
}

bool ObjectArchive::membersWithinFile() const
{
    for (const ArchiveMember& m : memberList)
        if (std::uint64_t(m.entry.offset) + m.entry.size > input.size())
            return false;
    return true;
}

void ObjectArchive::addMember(const std::string& source, std::string_view name, std::uint32_t offset,
                              std::uint32_t size, bool writable, std::uint32_t time)
{
    ArchiveEntry e;
    e.name = ArchiveEntry::storedName(rowForm, name);
    e.offset = offset;
    e.size = size;
    e.writable = writable;
    e.time = time;
    memberList.push_back({std::move(e), source});
    ++count;
}

int ObjectArchive::fail(const char* format, const std::string& name)
{
    int n = std::snprintf(nullptr, 0, format, name.c_str());
    error.assign(std::size_t(std::max(n, 0)) + 1, '\0');
    std::snprintf(error.data(), error.size(), format, name.c_str());
    error.pop_back();
    return IoError;
}

int ObjectArchive::write(const std::string& path)
{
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

    static const char* const kWriteError = "FATAL: write error on %s.\n";
    static const char* const kReadError = "FATAL: read error on %s.\n";
    try {
        // Members may come from the archive being replaced: it stays readable until the rename.
        OutputFile::Options options;
        options.mayReplaceInput = true;
        OutputFile out(path, options);
        unsigned char header[kHeaderSize];
        put32(header, magic);
        put32(header + 4, std::uint32_t(memberList.size()));
        out.write(header, kHeaderSize);

        std::vector<unsigned char> row(rowBytes);
        std::uint32_t offset = std::uint32_t(kHeaderSize + memberList.size() * rowBytes);
        for (const auto& m : memberList) {
            m.entry.encode(rowForm, offset, row.data());
            out.write(row.data(), rowBytes);
            offset += m.entry.size;
        }

        // Consecutive members of one source share its file.
        InputFile source;
        const std::string* sourcePath = nullptr;
        unsigned char chunk[kCopyChunk];
        for (const auto& m : memberList) {
            if (!sourcePath || *sourcePath != m.source) {
                sourcePath = &m.source;
                if (!source.open(m.source))
                    return fail(kReadError, m.source);
            }
            for (std::uint32_t done = 0; done < m.entry.size;) {
                std::size_t piece = std::min<std::size_t>(m.entry.size - done, kCopyChunk);
                if (!source.readAt(std::uint64_t(m.entry.offset) + done, chunk, piece))
                    return fail(kReadError, m.source);
                out.write(chunk, piece);
                done += std::uint32_t(piece);
            }
        }
        source.close();
        out.commit();
    } catch (const OutputFileError& e) {
        if (e.kind == OutputFileError::WriteFailed)
            return fail(kWriteError, path);
        // The reason (no such folder, no permission, a directory) is the user's next step.
        return fail("FATAL: can't create %s.\n", e.reason.empty() ? path : path + ": " + e.reason);
    }
    input.open(path);
    return Ok;
}

int ObjectArchive::close()
{
    input.close();
    return 0;
}

void ObjectArchive::discard()
{
    close();
    if (!archivePath.empty())
        ::unlink(archivePath.c_str());
    archivePath.clear();
}

std::optional<std::string> memberRelativePath(std::string_view name)
{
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
