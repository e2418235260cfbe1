#include <QCoreApplication>
#include <cstdio>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "loader/loaderenvironment.h"
#include "loader/system.h"
#include "project/solutionerrors.h"

int teskloadMain(int argc, char** argv)
{
    // The command line's own mistakes are counted and prefixed with the program's name.
    ToolDiagnostics diagnostics(argc > 0 ? argv[0] : "teskload");
    // Qt sees the program's name only: every argument is the loader's.
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    try {
        // The settings, macros and systems the run is built on.
        LoaderEnvironment environment(installDirectory());
        // Options in command-line order, then the target, the project and the load files.
        System system;
        return system.run(argc, argv);
    } catch (const HException& e) {
        printLoaderError(QString::fromStdString(e.message));
    } catch (const SolutionLoadError& e) {
        const QString text = e.parseError ? QStringLiteral("load error: bad XML file - ") + e.message
                                          : QStringLiteral("load error: ") + e.fileName + e.message;
        std::fputs((text + QStringLiteral("\n\n")).toUtf8().constData(), stderr);
    } catch (...) {
        std::fputs("error: abnormal program termination\n", stderr);
    }
    return 1;
}
