// Object libraries: which library files are read, and every member of each into a module of its own.
// Archives come from outside: table rows are checked against the file before anything is allocated.
#include "tools/linker/lenko/lenko_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <ostream>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "objformat/msp430/kvax_msp430_reader.h"
#include "tools/linker/lenko/hlinker.h"
#include "tools/linker/lenko/lenko_limits.h"

HArchiveInputByteStream::HArchiveInputByteStream(ObjectArchive& archive, const ArchiveEntry& entry,
                                                 uint64_t archiveSize)
    : HByteStream(LenkoLimits::kArchiveStreamStart, LenkoLimits::kArchiveStreamGrowth)
{
    std::FILE* file = archive.stream();
    const std::string readError = "read error on " + archive.path();
    if (!file)
        throw HException(readError);
    // A row that claims more bytes than the file holds is a short read; nothing is reserved for it.
    if ((uint64_t)entry.offset + entry.size > archiveSize)
        throw HException(readError);
    if (entry.size > capacity())
        grow(entry.size);
    // Positioned reads straight into the buffer: one call per member, the archive's own position untouched.
    const int fd = ::fileno(file);
    uint32_t got = 0;
    while (got < entry.size) {
        const ssize_t n = ::pread(fd, start + got, entry.size - got, (off_t)entry.offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw HException(readError);
        got += (uint32_t)n;
    }
    dataEnd = start + got;
    setReadPosition(data());
}

namespace {

// A library name from an object file becomes part of a path: it must stay one plain file-name part,
// so that an object cannot make the linker read files outside the library directory.
bool plainLibraryName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

}  // namespace

void HLinker::readLibraries()
{
    if (automaticLibraries)
        for (KVAXModule* m : modules)
            for (KVAXName name : m->libraries) {
                if (plainLibraryName(kvaxText(name)))
                    libraries.insert(name);
                else
                    warning() << "library name '" << kvaxText(name) << "' in " << kvaxText(m->name())
                              << " ignored: not a plain name\n";
            }
    for (KVAXName name : libraries)
        libraryFiles.push_back(libraryDirectory + "/lib" + kvaxText(name) + ".kva");

    for (const std::string& path : libraryFiles) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            continue;   // a library that is not there is skipped without a word
        ObjectArchive archive(ArchiveEntry::Tool);
        const int result = archive.open(file, path);
        if (result != ObjectArchive::Ok) {
            if (std::ostream* out = checkedWarning())
                *out << "can't open archive file " << path << '\n';
            archive.close();
            continue;
        }
        struct stat st;
        const uint64_t archiveSize =
            ::fstat(::fileno(file), &st) == 0 && st.st_size > 0 ? (uint64_t)st.st_size : 0;
        for (const ArchiveMember& member : archive.members()) {
            try {
                HArchiveInputByteStream stream(archive, member.entry, archiveSize);
                KVAXMSP430Reader reader(stream, true);
                KVAXModule* module = reader.read();
                if (!module)
                    throw HException("bad object file: no module");
                module->name_ = kvaxName(member.entry.name);
                libraryModules.push_back(module);
            } catch (const HException& e) {
                archive.close();
                fatalEnd(e.message + " [" + path + "]");
            }
        }
        archive.close();
    }
}
