#pragma once
// The container of object libraries (tool rows) and the IDE's packages (package rows): a header, a
// table of named members and the members' bytes. Member bytes are never held in memory; writing a
// new archive copies them from wherever each member lives now.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/inputfile.h"

// One table row. The name is the row's text up to its first NUL, at most the field's width.
struct ArchiveEntry {
    enum Form {
        Tool,     // 72-byte rows: object libraries of the archiver and the linker
        Package,  // 1040-byte rows: the IDE's packages, with writable flag and time
    };
    static constexpr std::size_t kToolRowSize = 72;
    static constexpr std::size_t kPackageRowSize = 1040;
    static constexpr std::size_t rowSize(Form form) { return form == Tool ? kToolRowSize : kPackageRowSize; }
    static constexpr std::size_t nameSize(Form form) { return rowSize(form) - (form == Tool ? 8 : 16); }

    // Lays the row out with the given offset (the entry keeps its own).
    void encode(Form form, std::uint32_t rowOffset, unsigned char* row) const;
    static ArchiveEntry decode(Form form, const unsigned char* row);
    // A name as a row keeps it: up to its first NUL, cut to the field's width.
    static std::string storedName(Form form, std::string_view name);

    std::string name;
    std::uint32_t offset = 0;  // where the bytes lie in the member's source
    std::uint32_t size = 0;
    bool writable = false;   // package rows only
    std::uint32_t time = 0;  // package rows only: seconds since 1970-01-01 00:00 UTC
};

// A member: its row and the file its bytes come from (an archive read, or a file added).
struct ArchiveMember {
    ArchiveEntry entry;
    std::string source;
};

class ObjectArchive {
public:
    static constexpr std::uint32_t kMagic = 0x5651C3C8;
    static constexpr std::size_t kHeaderSize = 8;
    static constexpr std::size_t kCopyChunk = 1024;  // member bytes are copied in pieces of this size
    // Results of open and write.
    enum Result { Ok = 0, BadHeader = 1, BadTable = 2, IoError = 3, CantOpen = 4 };

    explicit ObjectArchive(ArchiveEntry::Form form = ArchiveEntry::Tool);
    ObjectArchive(const ObjectArchive&) = delete;
    ObjectArchive& operator=(const ObjectArchive&) = delete;
    ~ObjectArchive();  // closes the file still open

    // Opens the archive through the one reader of regular files and reads header and table.
    // A file that cannot be opened, is not a regular file or is too large: CantOpen (openError()
    // says which). Bad header (short, magic, negative count): BadHeader; a short row: BadTable, the
    // rows before it kept.
    int open(const std::string& path);
    // Whether the bytes of every member read by open() lie within the archive file: a row that says
    // otherwise is found by this, or by the read error of the member.
    bool membersWithinFile() const;
    // The name is cut at its first NUL and to the name field.
    void addMember(const std::string& source, std::string_view name, std::uint32_t offset, std::uint32_t size,
                   bool writable = false, std::uint32_t time = 0);
    // Writes every member to a new archive at path; Ok, or IoError with errorText set. The file is
    // written through the one output writer, so a failed write leaves path as it was, and a member
    // may come from the very file being replaced. The new archive stays open for reading.
    int write(const std::string& path);
    int close();
    // Closes the file, deletes the file named by the path and empties the path.
    void discard();

    ArchiveEntry::Form form() const { return rowForm; }
    const std::vector<ArchiveMember>& members() const { return memberList; }
    const std::string& path() const { return archivePath; }
    // The open archive, from which members are read; not open before open() or after close().
    InputFile& file() { return input; }
    bool isOpen() const { return input.isOpen(); }
    const InputError& openError() const { return input.error(); }
    const std::string& errorText() const { return error; }

    std::uint32_t magic = kMagic;
    std::uint32_t count = 0;

private:
    int fail(const char* format, const std::string& name);

    ArchiveEntry::Form rowForm;
    std::vector<ArchiveMember> memberList;
    std::string archivePath;
    InputFile input;
    std::string error;
};

// Member names come from outside: this is the only way one becomes a path. Gives the name as a
// relative path below the directory it is placed in ("/" between components; "/" and "\" both
// separate on input), or nothing when it is empty, absolute, has a drive prefix, climbs with "..",
// or holds a control character.
std::optional<std::string> memberRelativePath(std::string_view name);
