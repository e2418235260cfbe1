// The loader library at work: carries out a teskload command line in this process with the target
// left connected, then reads words back from the target's memory, which a program run in the
// simulator leaves behind only inside the process that ran it.
//
//   probe_loader ADDRESS:WORDS [teskload arguments...]
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "core/base/installation.h"
#include "core/qt/fileutil.h"
#include "loader/loaderenvironment.h"
#include "loader/system.h"
#include "targets/targetinterface.h"
#include "targets/targetmemory.h"

int main(int argc, char** argv)
{
    unsigned address = 0, words = 0;
    if (argc < 2 || std::sscanf(argv[1], "%x:%u", &address, &words) != 2) {
        std::fprintf(stderr, "usage: probe_loader ADDRESS:WORDS [teskload arguments...]\n");
        return 2;
    }
    ToolDiagnostics diagnostics("probe_loader");
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    try {
        // The demo's probes live beside bin/, in the build tree they belong to.
        LoaderEnvironment environment(QFile::decodeName(installationPrefixOf(ownProgramPath()).c_str()));
        System system;
        std::vector<char*> args = {argv[0], const_cast<char*>("-nodisconnect")};
        args.insert(args.end(), argv + 2, argv + argc);
        if (system.run(int(args.size()), args.data()) != 0)
            return 1;
        TargetInterface* target = system.loader.currentTarget();
        if (!target->isConnected() || !target->memory()) {
            std::fprintf(stderr, "probe_loader: nothing was loaded\n");
            return 1;
        }
        std::printf("%04x:", address);
        for (unsigned i = 0; i < words; ++i)
            std::printf(" %04x", target->memory()->readUint16(address + 2 * i));
        std::printf("\n");
        system.loader.disconnectTarget();
    } catch (const HException& e) {
        printLoaderError(QString::fromStdString(e.message));
        return 1;
    }
    return 0;
}
