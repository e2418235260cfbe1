// Archive reading, in both row forms: the input is an archive file. Whatever opens is written again
// (its members copied from the input), and what was written must read back to the same table.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_workdir.h"
#include "objformat/archive/objectarchive.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// A safe member path: components between single slashes, none of them "." or "..".
void checkRelative(const std::string& path)
{
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find('/', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        check(!part.empty() && part != "." && part != ".." && part.find('\\') == std::string::npos);
        if (end == std::string::npos)
            return;
        start = end + 1;
    }
}

void roundTrip(ArchiveEntry::Form form, const std::string& input, const std::string& output)
{
    ObjectArchive in(form);
    if (in.open(input) != ObjectArchive::Ok)
        return;
    check(in.count == in.members().size());
    for (const auto& m : in.members()) {
        check(m.entry.name.size() <= ArchiveEntry::nameSize(form));
        if (auto p = memberRelativePath(m.entry.name))
            checkRelative(*p);
    }
    ObjectArchive out(form);
    for (const auto& m : in.members())
        out.addMember(m.source, m.entry.name, m.entry.offset, m.entry.size, m.entry.writable, m.entry.time);
    if (out.write(output) != ObjectArchive::Ok) {
        check(!out.errorText().empty() && !out.isOpen());
        return;
    }
    out.close();
    ObjectArchive back(form);
    check(back.open(output) == ObjectArchive::Ok);
    check(back.members().size() == in.members().size());
    for (std::size_t i = 0; i < back.members().size(); ++i) {
        const auto& a = in.members()[i].entry;
        const auto& b = back.members()[i].entry;
        check(a.name == b.name && a.size == b.size);
        if (form == ArchiveEntry::Package)
            check(a.writable == b.writable && a.time == b.time);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string input = fuzzwork::path("in.kva");
    static const std::string output = fuzzwork::path("out.kva");
    if (!fuzzwork::writeFile(input, data, size))
        return 0;
    roundTrip(ArchiveEntry::Tool, input, output);
    roundTrip(ArchiveEntry::Package, input, output);
    return 0;
}
