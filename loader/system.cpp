#include "loader/system.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <functional>

#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "core/base/numbers.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "loader/loaderenvironment.h"
#include "loader/loaderfail.h"
#include "targets/projectservices/projecttargetservices.h"
#include "loader/targetproperties.h"
#include "objformat/loadfile/loadfile.h"
#include "objformat/services/kvax_loadfile.h"
#include "project/buildproperties.h"
#include "project/projectelement.h"
#include "project/solutionerrors.h"
#include "project/standardprojectsystem.h"
#include "targets/targetfactory.h"
#include "targets/targetinterface.h"

namespace {

System* current = nullptr;

// The factory's flag byte marks a target that can only work from a project.
constexpr unsigned char kNeedsSolution = 1;

void out(const QString& text) { std::fputs(text.toUtf8().constData(), stdout); }

QString entryName(const TargetInterfaceFactory::Entry& e) { return QString::fromLatin1(e.key ? e.key : e.className); }

const char* const kUsage[] = {
    "\n",
    "Usage: teskload [options] [files...]\n",
    "\n",
    "Options:\n",
    "  -target 'target'      The target interface to use\n",
    "  -listtargets          List all the supported target interfaces\n",
    "  -solution 'file'      Use Kelvane solution file 'file'\n",
    "  -project 'name'       Use project 'name' contained within solution file\n",
    "  -config 'config'      Use build configuration 'config'\n",
    "  -filetype 'type'      Specify the load file type\n",
    "  -listfiletypes        List all the supported file types\n",
    "  -setprop 'prop'='val' Set a target property 'prop' to 'val'\n",
    "  -listprops            List target properties of selected target\n",
    "  -loadaddress          Specify the address at which to load the load file\n",
    "  -noverify             Do not carry out verification of download\n",
    "  -nodownload           Do not carry out download\n",
    "  -nodisconnect         Do not disconnect target interface when finished\n",
    "  -help                 Print options help\n",
    "  -verbose              Produce verbose output\n",
    "  -quiet                Do not output any progress messages\n",
    "\n",
    "Examples\n",
    "--------\n\n",
};

QString projectList(const QString& solutionFile)
{
    QString text = QStringLiteral("\n\nProjects in \"") + QFileInfo(solutionFile).fileName() + QStringLiteral("\":\n");
    const QMap<QString, ProjectElement*> index = ProjectSystem::instance()->projectIndex(nullptr);
    for (auto it = index.constBegin(); it != index.constEnd(); ++it)
        text += QStringLiteral("\n  ") + it.key();
    return text;
}

// A step of the clean-up after a failure: the first failure is the one that ends the run, so a
// failure of this step is only printed.
void afterFailure(const std::function<void()>& step)
{
    try {
        step();
    } catch (const HException& e) {
        printLoaderError(QString::fromStdString(e.message));
    }
}

}  // namespace

ProjectElement* activeProjectNode() { return current ? current->projectNode : nullptr; }

QString activeBuildConfiguration() { return current ? current->configurationName : QString(); }

// ---- options

System::System()
{
    addOption("-target", NextWord, &System::targetOption);
    addOption("-listtargets", NoValue, &System::listTargetsOption);
    addOption("-solution", NextWord, &System::solutionOption);
    addOption("-project", NextWord, &System::projectOption);
    addOption("-config", NextWord, &System::configOption);
    addOption("-filetype", NextWord, &System::fileTypeOption);
    addOption("-listfiletypes", NoValue, &System::listFileTypesOption);
    addOption("-setprop", NextWord, &System::setPropOption);
    addOption("-listprops", NoValue, &System::listPropsOption);
    addOption("-loadaddress", NextWord, &System::loadAddressOption);
    addOption("-noverify", NoValue, &System::noVerifyOption);
    addOption("-nodownload", NoValue, &System::noDownloadOption);
    addOption("-nodisconnect", NoValue, &System::noDisconnectOption);
    addOption("-help", NoValue, &helpRequested);
    addOption("-verbose", NoValue, &System::verboseOption);
    addOption("-quiet", NoValue, &System::quietOption);
    ScriptSystem::setCurrent(&scriptSystem);
    loader.registerScriptObject(scriptSystem.context());
    console.registerScriptObject(scriptSystem.context());
    current = this;
}

System::~System()
{
    if (current == this)
        current = nullptr;
    if (ScriptSystem::current() == &scriptSystem)
        ScriptSystem::setCurrent(nullptr);
}

System* System::instance() { return current; }

void System::fileArgument(const char* word) { loadFiles.append(QFile::decodeName(word)); }

void System::targetOption(const char*, const char* value)
{
    const QString name = QString::fromLocal8Bit(value);
    // A name that is no target's is a mistake of the command line, found before anything acts.
    Loader::checkTargetName(name);
    steps.push_back([this, name] {
        targetName = name;
        loader.setTarget(name);
    });
}

void System::listTargetsOption(const char*, const char*)
{
    steps.push_back([this] {
        QString text = QStringLiteral("Target Interfaces:\n\n");
        for (const auto& e : MSP430TargetInterfaceFactory::instance()->entries())
            text += QStringLiteral("  ") + entryName(e).leftJustified(21) + u' ' +
                    QString::fromLatin1(e.displayName) + u'\n';
        listings += text + u'\n';
    });
}

void System::fileTypeOption(const char*, const char* value)
{
    const QString wanted = QString::fromLocal8Bit(value);
    for (const LoadFileFactory::Row& row : KVAXLoadFileFactory::instance().rows())
        if (QString::fromStdString(row.key).compare(wanted, Qt::CaseInsensitive) == 0) {
            loader.setFileType(row.key);
            return;
        }
    loaderFail(QStringLiteral("unknown file type \"") + wanted + u'"');
}

void System::listFileTypesOption(const char*, const char*)
{
    steps.push_back([this] {
        QString text = QStringLiteral("File Types:\n\n");
        for (const LoadFileFactory::Row& row : KVAXLoadFileFactory::instance().rows())
            text += QStringLiteral("  ") + QString::fromStdString(row.key).leftJustified(21) + u' ' +
                    QString::fromStdString(row.displayName) + QStringLiteral(" File\n");
        listings += text + u'\n';
    });
}

void System::setPropOption(const char*, const char* value)
{
    const QString assignment = QString::fromLocal8Bit(value);
    steps.push_back([this, assignment] { setTargetPropertyText(*loader.currentTarget(), assignment); });
}

void System::listPropsOption(const char*, const char*)
{
    steps.push_back([this] { listings += targetPropertyListing(*loader.currentTarget(), targetName); });
}

void System::loadAddressOption(const char*, const char* value)
{
    // C notation: "0x" hexadecimal, a leading "0" octal, else decimal. Not a number is an error,
    // never address 0.
    int64_t address = 0;
    if (!tryParseInt64(value, address) || address < 0 || address > 0xFFFFFFFF)
        loaderFail(QStringLiteral("invalid load address \"") + QString::fromLocal8Bit(value) + u'"');
    loader.setLoadAddress(uint(address));
}

void System::printUsage()
{
    QString text = QString::fromLatin1(productFamilyName()) + QStringLiteral(" Loader - Release ") +
                   QString::fromLatin1(productVersion()) + u'\n';
    for (const char* line : kUsage)
        text += QString::fromLatin1(line);
    const auto& entries = MSP430TargetInterfaceFactory::instance()->entries();
    const QString first = entries.empty() ? QStringLiteral("'target'") : entryName(entries.front());
    text += QStringLiteral(
                "  Download a Kelvane project using target interface \"%1\":\n\n"
                "    teskload -target %1 -solution MySolution.kvp -project MyProject -config Debug\n\n"
                "  Download MyApp.s19 using the target settings from a Kelvane project:\n\n"
                "    teskload -target %1 -solution MySolution.kvp -project MyProject -config Release "
                "MyApp.s19\n\n")
                .arg(first);
    for (const auto& e : entries)
        if (!(e.flags & kNeedsSolution)) {
            text += QStringLiteral(
                        "  Download MyApp.hex using target interface \"%1\":\n\n"
                        "    teskload -target %1 MyApp.hex\n\n")
                        .arg(entryName(e));
            break;
        }
    out(text);
    std::fflush(stdout);
}

// ---- the run

int System::run(int argc, char** argv)
{
    steps.clear();
    listings.clear();
    parse(argc - 1, argv + 1);
    // A command line with mistakes is not carried out: what it would do is not what was meant.
    if (diagnostics->errorCount > 0)
        return 1;
    // The options that make a target, set its properties or list, in their order. Their listings
    // are printed once all of them have succeeded: a mistake among them prints only its error.
    for (const std::function<void()>& step : steps)
        step();
    out(listings);
    std::fflush(stdout);
    if (argc < 2 || helpRequested) {
        printUsage();
        return 0;
    }
    if (!loader.hasTarget())
        loaderFail(QStringLiteral("no target interface specified (use -target)"));
    TargetInterface* target = loader.currentTarget();
    loader.registerTargetScriptObject(scriptSystem.context());
    if (!solutionFile.isEmpty()) {
        selectProject();
    } else {
        for (const auto& e : MSP430TargetInterfaceFactory::instance()->entries())
            if (qstrcmp(e.className, target->metaObject()->className()) == 0 && (e.flags & kNeedsSolution))
                loaderFail(QStringLiteral("no solution specified (use -solution)"));
    }
    // A project without files named loads what its build makes.
    if (projectNode && loadFiles.isEmpty()) {
        const QString output = projectOutputFile(projectNode, configurationName);
        if (!output.isEmpty())
            loadFiles.append(output);
    }
    if (loadFiles.isEmpty())
        return 0;
    loadAll();
    return 0;
}

void System::selectProject()
{
    ProjectSystem* projects = ProjectSystem::instance();
    projects->openSolution(solutionFile);
    const QMap<QString, ProjectElement*> index = projects->projectIndex(nullptr);
    if (projectName.isEmpty())
        loaderFail(QStringLiteral("no project specified (use -project)") + projectList(solutionFile));
    if (!projects->root())
        loaderFail(QStringLiteral("no solution specified (use -solution)"));
    // A name written with single blanks finds a project whose own name has runs of them.
    QString name = projectName;
    for (auto it = index.constBegin(); it != index.constEnd(); ++it)
        if (it.key().simplified() == projectName)
            name = it.key();
    projectNode = projects->findProject(projects->root(), name);
    if (!projectNode)
        loaderFail(QStringLiteral("invalid project \"") + name + u'"' + projectList(solutionFile));
    const QStringList configurations = projects->configurationNames(projectNode, false, false);
    const QString listing = QStringLiteral("\n\nBuild configurations for \"") + projectName +
                            QStringLiteral("\":\n\n  ") + configurations.join(QStringLiteral("\n  "));
    if (configurationName.isEmpty())
        loaderFail(QStringLiteral("no build configuration specified (use -config)") + listing);
    if (!configurations.contains(configurationName))
        loaderFail(QStringLiteral("invalid build configuration \"") + configurationName + u'"' + listing);
}

void System::loadAll()
{
    loader.connectTarget();
    try {
        for (const QString& file : std::as_const(loadFiles))
            loadOne(file);
    } catch (...) {
        // The target is left as the user finds it after any other run: disconnected.
        if (disconnectEnabled && loader.currentTarget()->isConnected())
            afterFailure([this] { loader.disconnectTarget(); });
        throw;
    }
    if (disconnectEnabled)
        loader.disconnectTarget();
}

void System::loadOne(const QString& file)
{
    loader.setLoadFile(file);
    TargetInterface* target = loader.currentTarget();
    // A reset that did not happen leaves the target in no known state for the download.
    if (!target->reset(true))
        loaderFail(QStringLiteral("Reset of ") + targetName + QStringLiteral(" has failed"));
    target->beginOperation();
    try {
        if (downloadEnabled)
            loader.download();
        if (verifyEnabled && !loader.verify())
            loaderFail(QStringLiteral("Verification of ") + file + QStringLiteral(" has failed"));
    } catch (...) {
        afterFailure([target] { target->endOperation(); });
        throw;
    }
    // Called here, not from a destructor, so that its failure ends the load with its own message.
    target->endOperation();
    loader.startProgram(loader.entryAddress());
}

// ---- the program

void printLoaderError(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("<p>"), QStringLiteral("\n"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    plain.remove(tag);
    std::fputs((QStringLiteral("error: ") + plain + QStringLiteral("\n\n")).toUtf8().constData(), stderr);
}
