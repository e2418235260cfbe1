// The program driva: options sorted into the tools' lists, each file translated, then one link or
// archive step over every object.
#include "tools/driver/driva.h"

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cmdline/argparse.h"
#include "core/base/identity.h"
#include "core/base/inputfile.h"
#include "core/base/outputfile.h"
#include "core/base/toolmain.h"
#include "tools/driver/driva_process.h"

namespace {

// The translators and the linker by letter, with their default programs: the suite's own in the
// installation's bin directory, the Java compiler from the search path.
struct Translator {
    char letter;
    const char* program;
    bool installed;
};
constexpr Translator kTranslators[] = {{'a', "azmo", true}, {'b', "tolvo", true},  {'c', "cmira", true},
                                       {'f', "fexa", true}, {'j', "javac", false}, {'t', "jemra", true},
                                       {'l', "lenko", true}};
constexpr int kLetterCount = sizeof kTranslators / sizeof kTranslators[0];

int letterIndex(char letter)
{
    for (int i = 0; i < kLetterCount; ++i)
        if (kTranslators[i].letter == letter)
            return i;
    return -1;
}

struct KindRow {
    int kind;
    const char* type;  // the -x name
    char letter;       // the translator; none for objects
    std::vector<std::string> extensions;
};
const std::string kAssemblyExtension = defaultAssemblerExtension();
const std::string kObjectExtension = objectFileSuffix() + 1;
const KindRow kKinds[] = {
    {kKindC, "C", 'c', {"c", "C"}},
    {kKindBasic, "Basic", 'b', {"bas", "BAS"}},
    {kKindForth, "Forth", 'f', {"fth", "FTH"}},
    {kKindJava, "Java", 'j', {"java", "JAVA"}},
    {kKindClass, "Class", 't', {"class", "CLASS"}},
    {kKindAssembly,
     "Assembly",
     'a',
     {"s", "S", "asm", "ASM", kAssemblyExtension, inCapitals(kAssemblyExtension.c_str())}},
    {kKindObject, "Object", 0, {kObjectExtension, inCapitals(kObjectExtension.c_str())}},
};

char letterOfKind(int kind)
{
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return row.letter;
    return 0;
}

// The last component of a path; both separators count.
std::string lastComponent(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file name without directories and without its extension.
std::string baseNameOf(const std::string& path)
{
    std::string name = lastComponent(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

struct Input {
    std::string name;
    int kind;
};

// Whether the file can be read; opening it records it among the run's inputs.
bool readable(const std::string& path)
{
    InputFile file;
    return file.open(path);
}

// Everything the command line sets and the run collects.
struct Driver {
    explicit Driver(ToolDiagnostics& d) : diagnostics(d), processes(d) {}

    ToolDiagnostics& diagnostics;
    DriverProcesses processes;
    bool compileOnly = false, archive = false, javaCard = false, debug = false, noStartup = false;
    std::optional<std::string> outputName;
    std::string startup = "crt0";
    std::string formatOption = "-Fkvx";
    std::string saveSize;
    int currentType = kKindOther;
    std::string firstBase;
    std::string classPath;
    std::array<std::vector<std::string>, kLetterCount> lists;
    std::array<std::string, kLetterCount> programs;
    std::vector<std::string> userIncludes, systemIncludes, defines;
    std::vector<Input> inputs;
    std::vector<std::string> objects;

    std::vector<std::string>& list(char letter) { return lists[(std::size_t)letterIndex(letter)]; }
    const std::vector<std::string>& list(char letter) const { return lists[(std::size_t)letterIndex(letter)]; }
    const std::string& program(char letter) const { return programs[(std::size_t)letterIndex(letter)]; }

    void addObject(const std::string& object)
    {
        for (const std::string& o : objects)
            if (o == object)
                return;
        objects.push_back(object);
    }
    // The object of a file under compile only: the output name if one is set, else its base name's.
    std::string compileOnlyObject(const std::string& base) const
    {
        return outputName ? *outputName : base + objectFileSuffix();
    }
    std::string startupObject() const;
    std::string linkOutput() const;
    std::optional<std::string> linkMap() const;
    bool prepare(std::vector<bool>& translated);
    int translate(const std::string& file, std::string base, bool topLevel, int kind);
    int link();
    int archiveStep();
};

void writeBanner(std::ostream& err)
{
    err << productFamilyName() << " Compiler Driver   Release " << productVersion() << "\n"
        << "Copyright (c) " << companyName() << ". All rights reserved.\n\n"
        << buildLine() << "\n";
}

const char* const kUsage[] = {
    "-Aname        define object file attribute 'name'",
    "-Aname=val    define object file attribute 'name' as 'val'",
    "-ansi         enforce ANSI checking on C programs",
    "-ar           create archive library from input files",
    "-c            compile to object files, no link",
    "-ename        set entry point to 'name'",
    "-E            preprocess file and write to standard output",
    "-D-           undefines all previously set defines (including standard defines)",
    "-Dname        define the preprocessor symbol 'name'",
    "-Dname=val    define the preprocessor symbol 'name' as 'val'",
    "-Ename        set program entry symbol to 'name'",
    "-Ffmt         set linker output format to 'fmt'",
    "-g            generate source-level debugging information",
    "-help         show help screen",
    "-Hsec=mth     generate checksums for section list 'sec' using method 'mth'",
    "-I-           do not search any standard directories for include files",
    "-Idir         add 'dir' to the end of the user include search list",
    "-Jdir         add 'dir' to the end of the system include search list",
    "-Kname        keep symbol 'name' in the linked output",
    "-Ldir         set library file directory to 'dir'",
    "-l-           disable automatic linking of standard libraries",
    "-lx           search library 'x' to resolve symbols",
    "-mx           select processor-specific code generation feature 'x'",
    "-M            display linkage map",
    "-n            do not run compilers, assembler, or linker",
    "-Onum         set optimization level to 'num'",
    "-o file       leave output in 'file'",
    "-R[cdkvz],x   set code, data, constant, vector, or zeroed section name to 'x'",
    "-s-           do not link startup code into application",
    "-sname        use startup file 'name.kvo'",
    "-Uname        undefine the macro 'name'",
    "-v            show commands as they are executed",
    "-V            show version of each tool executed",
    "-w            suppress warnings",
    "-we           treat warnings as errors",
    "-W[abcfjtl],x pass 'x' to the specified translator",
    "-X[abcfjtl],x set 'x' as the translator to use for given language",
    "-x type       subsequent files are considered to be of the type 'type'",
};

void writeUsage(std::ostream& err)
{
    writeBanner(err);
    err << "\nUsage: driva [option | file]...\n\n";
    for (const char* line : kUsage)
        err << line << "\n";
}

class DrivaArgParse : public ArgParse {
public:
    using Effect = void (DrivaArgParse::*)();

    // An option that passes on: the option text and its value to the lists of `withValue`, the
    // option text alone to those of `alone`, and then its effect on the driver.
    struct Route {
        const char* option;
        Kind kind;
        const char* withValue;
        const char* alone;
        Effect effect;
    };

    DrivaArgParse(ToolDiagnostics& d, Driver& driver) : ArgParse(d), driver(driver)
    {
        static const Route kRoutes[] = {
            {"-A", Joined, "l", "", nullptr},
            {"-ansi", NoValue, "", "c", nullptr},
            {"-E", NoValue, "", "c", &DrivaArgParse::setCompileOnly},
            {"-e", Joined, "l", "", nullptr},
            {"-G", Joined, "l", "", nullptr},
            {"-H", Joined, "l", "", nullptr},
            {"-K", Joined, "l", "", nullptr},
            {"-L", Joined, "l", "", nullptr},
            {"-l", Joined, "l", "", nullptr},
            {"-M", Joined, "l", "", nullptr},
            {"-M-", NoValue, "", "l", nullptr},
            {"-m", Joined, "acl", "", nullptr},
            {"-O", Joined, "cl", "fj", nullptr},
            {"-pure", NoValue, "", "l", nullptr},
            {"-r", Joined, "", "l", &DrivaArgParse::setNoStartup},
            {"-Rc,", Joined, "ac", "", nullptr},
            {"-Rd,", Joined, "ac", "", nullptr},
            {"-Rk,", Joined, "ac", "", nullptr},
            {"-Rv,", Joined, "ac", "", nullptr},
            {"-Rz,", Joined, "ac", "", nullptr},
            {"-T", Joined, "l", "", nullptr},
            {"-V", NoValue, "", "acftl", &DrivaArgParse::showBanner},
            {"-we", NoValue, "", "cal", nullptr},
            {"-w", NoValue, "", "cal", nullptr},
        };
        routes = kRoutes;
        routeCount = sizeof kRoutes / sizeof kRoutes[0];
        for (const Route& r : kRoutes)
            addOption(r.option, r.kind, &DrivaArgParse::route);
        addOption("-ar", NoValue, &driver.archive);
        addOption("-c", NoValue, &driver.compileOnly);
        addOption("-D-", NoValue, &DrivaArgParse::clearDefines);
        addOption("-D", Joined, &DrivaArgParse::define);
        addOption("-U", Joined, &DrivaArgParse::define);
        addOption("-F", Joined, &DrivaArgParse::format);
        addOption("-g", NoValue, &DrivaArgParse::debug);
        addOption("-help", NoValue, &DrivaArgParse::help);
        addOption("-I-", NoValue, &DrivaArgParse::clearIncludes);
        addOption("-I", Joined, &DrivaArgParse::userInclude);
        addOption("-J", Joined, &DrivaArgParse::systemInclude);
        addOption("-jc", NoValue, &driver.javaCard);
        addOption("-n", NoValue, &driver.processes.noRun);
        addOption("-o", NextWord, &DrivaArgParse::output);
        addOption("-s", Joined, &DrivaArgParse::startup);
        addOption("-s-", NoValue, &driver.noStartup);
        addOption("-savesize", NextWord, &DrivaArgParse::saveSize);
        addOption("-v", NoValue, &driver.processes.verbose);
        addOption("-x", NextWord, &DrivaArgParse::fileType);
        for (const char* option : {"-Wa,", "-Wb,", "-Wc,", "-Wf,", "-Wj,", "-Wl,", "-Wt,"})
            addOption(option, Joined, &DrivaArgParse::passThrough);
        for (const char* option : {"-Xa=", "-Xb=", "-Xc=", "-Xf=", "-Xj=", "-Xl=", "-Xt=", "-Xa,", "-Xb,", "-Xc,",
                                   "-Xf,", "-Xj,", "-Xl,", "-Xt,"})
            addOption(option, Joined, &DrivaArgParse::setProgram);
    }

    void fileArgument(const char* word) override
    {
        const int kind = driver.currentType != kKindOther ? driver.currentType : drivaKindOfName(word);
        driver.inputs.push_back({word, kind});
    }

    void route(const char* option, const char* value)
    {
        const std::string text = option;
        for (const Route* r = routes; r != routes + routeCount; ++r) {
            if (text != r->option)
                continue;
            for (const char* l = r->withValue; *l; ++l)
                driver.list(*l).push_back(text + (value ? value : ""));
            for (const char* l = r->alone; *l; ++l)
                driver.list(*l).push_back(text);
            if (r->effect)
                (this->*(r->effect))();
            return;
        }
    }
    void setCompileOnly() { driver.compileOnly = true; }
    void setNoStartup() { driver.noStartup = true; }
    void showBanner() { writeBanner(diagnostics->stream); }
    void clearDefines(const char*, const char*) { driver.defines.clear(); }
    void define(const char* option, const char* value) { driver.defines.push_back(std::string(option) + value); }
    void format(const char*, const char* value) { driver.formatOption = std::string("-F") + value; }
    void debug(const char*, const char*)
    {
        if (driver.debug)
            return;
        driver.debug = true;
        for (char l : std::string("cbfjtl"))
            driver.list(l).push_back("-g");
    }
    void help(const char*, const char*)
    {
        writeUsage(diagnostics->stream);
        throw ToolExit{kDrivaOk};
    }
    void clearIncludes(const char*, const char*)
    {
        driver.systemIncludes.clear();
        driver.userIncludes.clear();
    }
    void userInclude(const char*, const char* value) { driver.userIncludes.push_back(std::string("-I") + value); }
    void systemInclude(const char*, const char* value) { driver.systemIncludes.push_back(std::string("-J") + value); }
    void output(const char*, const char* value) { driver.outputName = value; }
    void startup(const char*, const char* value) { driver.startup = value; }
    void saveSize(const char*, const char* value) { driver.saveSize = value; }
    void fileType(const char*, const char* value) { driver.currentType = drivaKindOfType(value); }
    void passThrough(const char* option, const char* value) { driver.list(option[2]).push_back(value); }
    void setProgram(const char* option, const char* value)
    {
        driver.programs[(std::size_t)letterIndex(option[2])] = value;
    }

private:
    Driver& driver;
    const Route* routes = nullptr;
    std::size_t routeCount = 0;
};

// ---- translating

int Driver::translate(const std::string& file, std::string base, bool topLevel, int kind)
{
    if (base.empty())
        base = baseNameOf(file);
    if (kind == kKindObject || kind == kKindOther) {
        addObject(file);
        return 0;
    }
    if (kind == kKindJava) {
        std::vector<std::string> command{program('j')};
        command.insert(command.end(), list('j').begin(), list('j').end());
        command.push_back(file);
        const int result = processes.runCommand(command);
        if (result != 0)
            return result;
        return translate(base + ".class", base, false, kKindClass);
    }

    const std::string object =
        compileOnly ? compileOnlyObject(base) : processes.temporaryName(base, objectFileSuffix());
    const char letter = letterOfKind(kind);
    std::vector<std::string> command{program(letter)};
    auto append = [&command](const std::vector<std::string>& words) {
        command.insert(command.end(), words.begin(), words.end());
    };
    append(list(letter));
    switch (kind) {
    case kKindC:
        append(userIncludes);
        append(systemIncludes);
        append(defines);
        break;
    case kKindBasic:
    case kKindForth:
        append(systemIncludes);
        append(userIncludes);
        append(defines);
        break;
    case kKindAssembly:
        append(systemIncludes);
        append(userIncludes);
        if (topLevel) {
            if (debug)
                command.push_back("-g");
            append(defines);
        }
        break;
    default: break;
    }
    command.insert(command.end(), {file, "-o", object});
    const int result = processes.runCommand(command);
    if (result != 0)
        return result;
    return translate(object, base, false, kKindObject);
}

std::string Driver::startupObject() const { return processes.libDirectory + "/" + startup + objectFileSuffix(); }

std::string Driver::linkOutput() const
{
    if (outputName)
        return *outputName;
    const std::string extension = formatOption.size() > 2 ? formatOption.substr(2) : std::string();
    return (firstBase.empty() ? "a" : firstBase) + "." + extension;
}

// The file the linker writes its map to, as the linker reads its options: the last -M wins, and none,
// an empty name or one starting with '-' is standard output.
std::optional<std::string> Driver::linkMap() const
{
    std::optional<std::string> map;
    for (const std::string& option : list('l'))
        if (option.compare(0, 2, "-M") == 0)
            map = option.size() > 2 && option[2] != '-' ? std::optional<std::string>(option.substr(2)) : std::nullopt;
    return map;
}

int Driver::link()
{
    std::vector<std::string> command{program('l')};
    if (!noStartup)
        command.push_back(startupObject());
    command.push_back("-L" + processes.libDirectory);
    command.insert(command.end(), list('l').begin(), list('l').end());
    command.push_back(formatOption);
    command.insert(command.end(), objects.begin(), objects.end());
    command.push_back("-o");
    command.push_back(linkOutput());
    return processes.runCommand(command);
}

// bundo names each member as its file was named to it: it works in the private directory, where the
// temporary objects carry their sources' names and the user's objects are found by theirs.
int Driver::archiveStep()
{
    if (!outputName) {
        diagnostics.error() << "-o option required with -ar\n";
        return 1;
    }
    const std::string here = processes.privateDirectory();
    const std::string archive = DriverProcesses::absolutePath(*outputName);
    if (here.empty() || archive.empty()) {
        std::vector<std::string> command{processes.toolProgram("bundo"), "-c", *outputName};
        command.insert(command.end(), objects.begin(), objects.end());
        return processes.runCommand(command);
    }
    std::vector<std::string> command{processes.toolProgram("bundo"), "-c", archive};
    for (const std::string& object : objects)
        command.push_back(processes.isTemporary(object) ? object.substr(here.size() + 1)
                                                        : processes.nameInPrivateDirectory(object));
    return processes.runCommand(command, here);
}

// What each file will be translated as, before anything runs: the inputs are opened (the run records
// each by device and inode), the first base name is known, and an output that is one of the inputs is
// refused while nothing has been written yet.
bool Driver::prepare(std::vector<bool>& translated)
{
    translated.clear();
    for (const Input& input : inputs) {
        const bool read = processes.noRun || readable(input.name);
        translated.push_back(read);
        if (read && input.kind != kKindOther && firstBase.empty())
            firstBase = baseNameOf(input.name);
        // The archive step puts the user's objects beside the temporary ones under their own names.
        if (input.kind == kKindObject || input.kind == kKindOther)
            processes.reservePlaceOf(input.name);
    }
    std::vector<std::string> outputs;
    if (compileOnly) {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            if (translated[i] && letterOfKind(inputs[i].kind))
                outputs.push_back(compileOnlyObject(baseNameOf(inputs[i].name)));
    } else if (archive) {
        if (outputName)
            outputs.push_back(*outputName);
    } else {
        if (!noStartup)
            readable(startupObject());
        outputs.push_back(linkOutput());
        if (const std::optional<std::string> map = linkMap())
            outputs.push_back(*map);
    }
    try {
        for (const std::string& output : outputs)
            OutputFile::refuseRunInput(output);
    } catch (const OutputFileError& e) {
        diagnostics.error() << e.message << "\n";
        return false;
    }
    return true;
}

int drive(ToolDiagnostics& diagnostics, int argc, const char* const* argv)
{
    Driver driver(diagnostics);
    DriverProcesses& processes = driver.processes;
    if (argc <= 1) {
        writeUsage(diagnostics.stream);
        return kDrivaOk;
    }
    DriverProcesses::installUserBreak();
    if (!processes.findInstallation()) {
        diagnostics.fatal() << "can't find driva, abort.\n";
        return kDrivaFailed;
    }
    for (int i = 0; i < kLetterCount; ++i)
        driver.programs[(std::size_t)i] =
            kTranslators[i].installed ? processes.toolProgram(kTranslators[i].program) : kTranslators[i].program;
    driver.classPath = processes.libDirectory + "/libj.jar:.";
    driver.defines = {"-D__ORVANTA_MSP430", "-D__ORVANTA"};
    driver.userIncludes = {"-I."};
    driver.systemIncludes = {"-J" + processes.includeDirectory};

    DrivaArgParse args(diagnostics, driver);
    args.parse(argc - 1, argv + 1);

    if (driver.compileOnly && driver.outputName && driver.inputs.size() != 1) {
        diagnostics.warning() << "-o " << *driver.outputName << " ignored: conflicts with -c\n";
        driver.outputName.reset();
    }
    if (driver.javaCard) {
        driver.list('t').push_back("-jc");
        driver.classPath = processes.libDirectory + "/libjavacard.jar:" + processes.libDirectory +
                           "/libjavacardapplet.jar:" + driver.classPath;
    }
    for (char l : {'j', 't'}) {
        driver.list(l).push_back("-classpath");
        driver.list(l).push_back(driver.classPath);
    }

    std::vector<bool> translated;
    if (!driver.prepare(translated))
        return kDrivaFailed;
    int result = 0;
    for (std::size_t i = 0; i < driver.inputs.size(); ++i) {
        const Input& input = driver.inputs[i];
        if (translated[i])
            result |= driver.translate(input.name, std::string(), true, input.kind);
        else
            diagnostics.error() << "can't find '" << input.name << "'\n";
    }
    if (result == 0 && !driver.compileOnly && !driver.objects.empty())
        result = driver.archive ? driver.archiveStep() : driver.link();
    processes.deleteTemporaries();
    processes.checkUserBreak();
    return result != 0 || diagnostics.errorCount ? kDrivaFailed : kDrivaOk;
}

}  // namespace

int drivaKindOfName(const std::string& name)
{
    const std::string last = lastComponent(name);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return kKindOther;
    const std::string extension = last.substr(dot + 1);
    for (const KindRow& row : kKinds)
        for (const std::string& e : row.extensions)
            if (extension == e)
                return row.kind;
    return kKindOther;
}

int drivaKindOfType(const std::string& type)
{
    for (const KindRow& row : kKinds)
        if (type == row.type)
            return row.kind;
    return kKindOther;
}

int drivaMain(int argc, const char* const* argv, std::ostream& err)
{
    ToolDiagnostics diagnostics(argc > 0 && argv[0] ? argv[0] : "driva", err);
    return runToolMain(diagnostics, kDrivaFailed, [&] { return drive(diagnostics, argc, argv); });
}
