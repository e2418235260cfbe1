// Object libraries: which library files are read, and every member of each into a module of its own.
// Archives come from outside: table rows are checked against the file before anything is allocated.
#include "tools/linker/lenko_library.h"

#include <ostream>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "objformat/msp430/kvax_msp430_reader.h"
#include "tools/linker/hlinker.h"
#include "tools/linker/lenko_limits.h"

HArchiveInputByteStream::HArchiveInputByteStream(ObjectArchive& archive, const ArchiveEntry& entry)
    : HByteStream(LenkoLimits::kArchiveStreamStart, LenkoLimits::kArchiveStreamGrowth)
{
    InputFile& file = archive.file();
    const std::string readError = "read error on " + archive.path();
    // A row that claims more bytes than the file holds is a short read; nothing is reserved for it.
    if (!file.isOpen() || (uint64_t)entry.offset + entry.size > file.size())
        throw HException(readError);
    if (entry.size > capacity())
        grow(entry.size);
    // Positioned reads straight into the buffer: one call per member.
    if (!file.readAt(entry.offset, start, entry.size))
        throw HException(readError);
    dataEnd = start + entry.size;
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
        libraryFiles.push_back(libraryDirectory + "/lib" + kvaxText(name) + libraryFileSuffix());

    for (const std::string& path : libraryFiles) {
        ObjectArchive archive(ArchiveEntry::Tool);
        const int result = archive.open(path);
        // A library that is not there is skipped without a word; one that is there but is no
        // archive we can read (a directory, a device, a file beyond the bound) is a bad archive.
        if (result == ObjectArchive::CantOpen && archive.openError().status == InputStatus::CantOpen)
            continue;
        if (result != ObjectArchive::Ok) {
            if (std::ostream* out = checkedWarning()) {
                *out << "can't open archive file " << path;
                if (archive.openError().status == InputStatus::TooLarge)
                    *out << ": " << archive.openError().reason();
                *out << '\n';
            }
            continue;
        }
        for (const ArchiveMember& member : archive.members()) {
            try {
                HArchiveInputByteStream stream(archive, member.entry);
                KVAXMSP430Reader reader(stream, true);
                KVAXModule* module = reader.read();
                if (!module)
                    throw HException("bad object file: no module");
                module->name_ = kvaxName(member.entry.name);
                libraryModules.push_back(module);
            } catch (const HException& e) {
                fatalEnd(e.message + " [" + path + "]");
            }
        }
    }
}
