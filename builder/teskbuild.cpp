#include "builder/teskbuild.h"

#include "builder/teskbuildbuilder.h"

#include "buildsystem/msp430buildsystem.h"
#include "project/solutionerrors.h"
#include "project/standardprojectsystem.h"

#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <iostream>

namespace {

QString fromLocal(const char* text) { return QFile::decodeName(QByteArray(text ? text : "")); }

void printListing(const char* head, const QString& name, const QStringList& items)
{
    std::printf(head, name.toLocal8Bit().constData());
    for (const QString& item : items)
        std::printf("%s\n", item.toLocal8Bit().constData());
}

}  // namespace

TeskBuildArgParse::TeskBuildArgParse()
{
    addOption("-batch", NoValue, &batch);
    addOption("-clean", NoValue, &clean);
    addOption("-config", NextWord, &TeskBuildArgParse::configOption);
    addOption("-D", NextWord, &TeskBuildArgParse::defineOption);
    addOption("-echo", NoValue, &echo);
    addOption("-help", NoValue, &TeskBuildArgParse::helpOption);
    addOption("-project", NextWord, &TeskBuildArgParse::projectOption);
    addOption("-rebuild", NoValue, &rebuild);
    addOption("-show", NoValue, &show);
    addOption("-solution", NextWord, &TeskBuildArgParse::solutionOption);
    addOption("-verbose", NoValue, &verbose);
}

void TeskBuildArgParse::fileArgument(const char* word) { solutionFile = fromLocal(word); }

void TeskBuildArgParse::configOption(const char*, const char* value)
{
    configurationName = fromLocal(value);
    configurationGiven = true;
}

void TeskBuildArgParse::defineOption(const char*, const char* value)
{
    const QString text = fromLocal(value);
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        macroExpander.setMacro(text, QString());
    else
        macroExpander.setMacro(text.left(eq), text.mid(eq + 1));
}

void TeskBuildArgParse::helpOption(const char*, const char*) { printUsage(); }

void TeskBuildArgParse::projectOption(const char*, const char* value)
{
    projectName = fromLocal(value);
    projectGiven = true;
}

void TeskBuildArgParse::solutionOption(const char*, const char* value)
{
    solutionName = fromLocal(value);
    solutionGiven = true;
}

void TeskBuildArgParse::printUsage()
{
    std::cerr << productFamilyName() << " teskbuild   Release " << productVersion()
              << "\n"
                 "\n"
                 "Usage: teskbuild [option] project.kvp\n"
                 "\n"
                 "  -batch           batch build\n"
                 "  -config 'name'   build in 'name' configuration\n"
                 "  -clean           remove output files as build occurs\n"
                 "  -D macro=value   set the value of a macro\n"
                 "  -echo            show command lines as they are executed\n"
                 "  -project 'name'  build 'name' project\n"
                 "  -rebuild         always do the build step\n"
                 "  -show            show command lines but don't execute them\n"
                 "  -solution 'name' build/batch build 'name' solution\n"
                 "  -verbose         show build information\n";
    throw TeskBuildExit{0};
}

void TeskBuildArgParse::parseAndCheck(int argc, char** argv)
{
    if (argc <= 1)
        printUsage();
    parse(argc - 1, argv + 1);
    if (diagnostics->errorCount > 0)
        throw TeskBuildExit{1};
    const char* broken = nullptr;
    if (batch && projectGiven)
        broken = "-batch and -project are exclusive.";
    else if (solutionGiven && projectGiven)
        broken = "-solution and -project are exclusive.";
    else if (solutionFile.isEmpty())
        broken = ".kvp file must be specified.";
    else if (configurationName.isEmpty())
        broken = "-config must be specified.";
    if (broken) {
        error() << broken << "\n";
        throw TeskBuildExit{1};
    }
}

namespace {

int build(TeskBuildArgParse& args)
{
    const QString installation = installDirectory();
    MSP430ProjectSystem projects;
    MSP430BuildSystem builds{QStringList()};
    setDefaultPlacementFiles();
    macroExpander.setMacro(QStringLiteral("Platform"), QStringLiteral("msp430"));
    macroExpander.setMacro(QStringLiteral("VarnelDir"), installation);
    projects.openSolution(args.solutionFile);

    int flags = args.clean ? (BuildSystem::BuildClean | BuildSystem::BuildForce | BuildSystem::BuildNoSteps) : 0;
    if (args.rebuild)
        flags |= BuildSystem::BuildForce;
    if (!args.verbose)
        flags |= BuildSystem::BuildQuiet;

    ProjectElement* node = projects.root();
    if (!args.projectName.isEmpty()) {
        node = projects.findProject(projects.root(), args.projectName);
        if (!node) {
            printListing("can't find project '%s' supported projects:\n", args.projectName,
                         projects.projectIndex(projects.root()).keys());
            return 1;
        }
    }
    if (!args.solutionName.isEmpty()) {
        node = projects.solutionMap().value(args.solutionName);
        if (!node) {
            printListing("can't find solution '%s' supported solutions:\n", args.solutionName,
                         projects.solutionMap().keys());
            return 1;
        }
    }
    QStringList configurations = projects.configurationNames(node, false, false);
    configurations.removeAll(ProjectSystem::common());
    if (!configurations.contains(args.configurationName)) {
        printListing("can't find configuration '%s' supported configurations:\n", args.configurationName,
                     configurations);
        return 1;
    }
    TeskBuildBuilder builder(args.echo, args.show);
    const int result = builds.build(node, args.configurationName, &builder, flags, true, args.batch);
    std::cout.flush();
    // Stopped by a signal, with the running tool and the records of what was built: end by it, as
    // shells and build tools expect.
    if (const int signal = TeskBuildBuilder::stoppedBy()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    // Still here after a stop: the signal is blocked (we were started with it blocked), so the
    // stopped build ends as a failure.
    return result == BuildSystem::BuildFailed || result == BuildSystem::BuildStopped ? 1 : 0;
}

}  // namespace

int teskbuildMain(int argc, char** argv)
{
    ToolDiagnostics diagnostics(argc > 0 ? argv[0] : "teskbuild", std::cerr);
    try {
        TeskBuildArgParse args;
        EnvironmentSettings settings;
        settings.defineOptions(installDirectory());
        args.parseAndCheck(argc, argv);
        return build(args);
    } catch (const TeskBuildExit& e) {
        return e.status;
    } catch (const HException& e) {
        std::cout.flush();
        std::fprintf(stderr, "error: %s\n", e.message.c_str());
    } catch (const SolutionLoadError& e) {
        std::cout.flush();
        if (e.parseError)
            std::fprintf(stderr, "load error: bad XML file - %s\n", e.message.toLocal8Bit().constData());
        else
            std::fprintf(stderr, "load error: %s%s\n", e.fileName.toLocal8Bit().constData(),
                         e.message.toLocal8Bit().constData());
    } catch (...) {
        std::cout.flush();
        std::fprintf(stderr, "Internal error detected\n");
    }
    return 1;
}
