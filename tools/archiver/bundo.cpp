// The program bundo: options, the old archive read, and the listing or the new archive.
#include "tools/archiver/bundo.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "cmdline/argparse.h"
#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "core/base/inputfile.h"
#include "core/base/toolmain.h"
#include "objformat/archive/objectarchive.h"

namespace {

enum Mode { List = 0, Create = 1, Remove = 2, Replace = 3 };

void writeTitle(std::ostream& s)
{
    s << productFamilyName() << " Librarian   Release " << productVersion() << "\n"
      << "Copyright (c) " << companyName() << ". All rights reserved.\n\n";
}

void writeBanner(std::ostream& out)
{
    writeTitle(out);
    out << buildLine() << "\n";
}

void writeUsage(std::ostream& err)
{
    writeTitle(err);
    err << "Usage: bundo [options] archive file...\n\n"
        << "-c          create new archive from files\n"
        << "-d          remove files from archive\n"
        << "-r          replace file in archive\n"
        << "-t          list contents of archive\n"
        << "-v          verbose\n"
        << "-V          show version\n";
}

class BundoArgParse : public ArgParse {
public:
    BundoArgParse(ToolDiagnostics& d, std::ostream& out) : ArgParse(d), out(out)
    {
        addOption("-c", NoValue, &BundoArgParse::create);
        addOption("-d", NoValue, &BundoArgParse::remove);
        addOption("-a", NoValue, &BundoArgParse::remove);
        addOption("-r", NoValue, &BundoArgParse::replace);
        addOption("-t", NoValue, &BundoArgParse::list);
        addOption("-v", NoValue, &verbose);
        addOption("-V", NoValue, &BundoArgParse::version);
    }

    void fileArgument(const char* word) override
    {
        if (!haveArchive) {
            archive = word;
            haveArchive = true;
        } else {
            files.push_back(word);
        }
    }
    void create(const char*, const char*) { setMode(Create); }
    void remove(const char*, const char*) { setMode(Remove); }
    void replace(const char*, const char*) { setMode(Replace); }
    void list(const char*, const char*) { setMode(List); }
    void setMode(Mode m)
    {
        mode = m;
        modeGiven = true;
    }
    void version(const char*, const char*) { writeBanner(out); }

    std::ostream& out;
    Mode mode = List;
    bool modeGiven = false;
    bool verbose = false;
    bool haveArchive = false;
    std::string archive;
    std::vector<std::string> files;
};

// The archive named on the command line. A file that does not exist is an archive without members
// to update, but no archive to list.
bool openOld(ObjectArchive& old, const std::string& name, Mode mode, ToolDiagnostics& diagnostics)
{
    int result = old.open(name);
    // A member beyond the end of the file makes the table a bad one.
    if (result == ObjectArchive::Ok && !old.membersWithinFile())
        result = ObjectArchive::BadTable;
    switch (result) {
    case ObjectArchive::Ok: return true;
    case ObjectArchive::BadHeader: diagnostics.fatal() << "bad header in archive " << name << "\n"; return false;
    case ObjectArchive::BadTable:
        diagnostics.fatal() << "bad table of contents in archive " << name << "\n";
        return false;
    default: break;
    }
    const InputError& e = old.openError();
    if (e.status == InputStatus::CantOpen && e.code == ENOENT && mode != List)
        return true;
    diagnostics.fatal() << "can't open archive " << name << ": " << e.reason() << "\n";
    return false;
}

void listMembers(const ObjectArchive& archive, std::ostream& out)
{
    for (const ArchiveMember& m : archive.members()) {
        char size[32];
        std::snprintf(size, sizeof size, "  %lu\n", (unsigned long)m.entry.size);
        out << m.entry.name;
        if (m.entry.name.size() < 20)
            out << std::string(20 - m.entry.name.size(), ' ');
        out << size;
    }
}

// The new archive of the update modes, written over the old one; false when the run failed.
bool update(const BundoArgParse& args, const ObjectArchive& old, ToolDiagnostics& diagnostics)
{
    const auto& members = old.members();
    std::vector<bool> removed(members.size(), false);
    bool failed = false;
    if (args.mode == Remove || args.mode == Replace) {
        for (const std::string& name : args.files) {
            bool found = false;
            // A long name is matched as the archive keeps it.
            const std::string stored = ArchiveEntry::storedName(ArchiveEntry::Tool, name);
            for (std::size_t i = 0; i < members.size() && !found; ++i)
                if (!removed[i] && ::strcasecmp(members[i].entry.name.c_str(), stored.c_str()) == 0)
                    removed[i] = found = true;
            if (!found && args.mode == Remove) {
                diagnostics.warning() << name << " not in archive.\n";
                failed = true;
            }
        }
    }
    ObjectArchive fresh(ArchiveEntry::Tool);
    if (args.mode != Create)
        for (std::size_t i = 0; i < members.size(); ++i)
            if (!removed[i])
                fresh.addMember(members[i].source, members[i].entry.name, members[i].entry.offset,
                                members[i].entry.size);
    if (args.mode == Create || args.mode == Replace) {
        for (const std::string& name : args.files) {
            InputFile file;
            if (!file.open(name) || file.size() > 0xFFFFFFFFu) {
                diagnostics.error() << "can't open " << name << " for reading\n";
                failed = true;
                continue;
            }
            const std::string stored = ArchiveEntry::storedName(ArchiveEntry::Tool, name);
            if (stored != name)
                diagnostics.warning() << "member name cut to " << ArchiveEntry::nameSize(ArchiveEntry::Tool)
                                      << " characters: " << stored << "\n";
            fresh.addMember(name, stored, 0, (uint32_t)file.size());
        }
    }
    if (failed)
        return false;
    // Written beside the archive and renamed over it once whole: the old members are read from the
    // old file, which stays open, while the new one is written.
    if (fresh.write(args.archive) != ObjectArchive::Ok) {
        diagnostics.stream << fresh.errorText();
        return false;
    }
    fresh.close();
    return true;
}

int run(ToolDiagnostics& diagnostics, int argc, const char* const* argv, std::ostream& out)
{
    BundoArgParse args(diagnostics, out);
    if (argc <= 1)
        writeUsage(diagnostics.stream);
    args.parse(argc > 1 ? argc - 1 : 0, argv + 1);
    if (args.verbose)
        writeBanner(out);
    if (diagnostics.errorCount)
        return kBundoFailed;
    if (!args.haveArchive)
        return kBundoOk;
    // An archive alone is listed; files with it need to be told what to do.
    if (!args.modeGiven && !args.files.empty()) {
        diagnostics.error() << "no operation given for " << args.files.front() << ": use -c, -d, -r or -t\n";
        return kBundoFailed;
    }
    ObjectArchive old(ArchiveEntry::Tool);
    if (!openOld(old, args.archive, args.mode, diagnostics))
        return kBundoFailed;
    if (args.mode == List) {
        listMembers(old, out);
        if (!out.flush())
            throw HException("error writing standard output");
        return kBundoOk;
    }
    return update(args, old, diagnostics) ? kBundoOk : kBundoFailed;
}

}  // namespace

int bundoMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    ToolDiagnostics diagnostics(argc > 0 && argv[0] ? argv[0] : "bundo", err);
    return runToolMain(diagnostics, kBundoFailed, [&] { return run(diagnostics, argc, argv, out); });
}
