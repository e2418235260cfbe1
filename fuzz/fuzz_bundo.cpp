// The archiver on malformed archives: the input is listed, a member replaced and one removed. Every
// run ends with status 0 or 1; a failed run leaves the archive byte for byte as it was, a successful
// one leaves an archive that reads back; and nothing but the archive and the member file is ever
// made, whatever the member names say.
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fuzz/fuzz_workdir.h"
#include "objformat/archive/objectarchive.h"
#include "tools/archiver/bundo.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> entries(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

int bundo(std::initializer_list<const char*> args)
{
    std::ostringstream out, err;
    std::vector<const char*> argv{"bundo"};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = bundoMain((int)argv.size(), argv.data(), out, err);
    check(status == 0 || status == 1);
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& dir = fuzzwork::directory();
    const std::string archive = fuzzwork::path("lib.kva"), member = fuzzwork::path("member.kvo");
    static const bool memberWritten = fuzzwork::writeFile(member, reinterpret_cast<const uint8_t*>("member bytes"), 12);
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!memberWritten || !fuzzwork::writeFile(archive, data, size))
        return 0;
    const std::set<std::string> before = entries(dir);

    bundo({"-t", archive.c_str()});
    check(slurp(archive) == input);

    // The first member's name, whatever it holds, as a file name to remove.
    std::string first = "absent";
    {
        ObjectArchive a(ArchiveEntry::Tool);
        if (a.open(archive) == ObjectArchive::Ok && !a.members().empty() && !a.members()[0].entry.name.empty())
            first = a.members()[0].entry.name;
    }
    for (int pass = 0; pass < 2; ++pass) {
        const std::string was = slurp(archive);
        const int status =
            pass == 0 ? bundo({"-r", archive.c_str(), member.c_str()}) : bundo({"-d", archive.c_str(), first.c_str()});
        if (status != 0) {
            check(slurp(archive) == was);
        } else {
            ObjectArchive back(ArchiveEntry::Tool);
            check(back.open(archive) == ObjectArchive::Ok);
        }
        check(entries(dir) == before);
    }
    return 0;
}
