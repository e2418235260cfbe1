/*
 * Runs one help build: command line, contents file, pages, then the copies and the report of
 * unlisted links. HelpPreparerOptions keeps some option values itself and puts others straight
 * into the HelpPreparerState it was given, so that state must outlive it. prepare() hands the same
 * state to the page functions, and later steps rely on what earlier ones left there. manuoMain
 * sets up logging and diagnostics, then runHelpPreparer runs prepare() inside runTool. A run can
 * end early through exitRun, fatalMessage or an exception, or by returning 1 when parsing reported
 * errors.
 */
#include "doctools/manuo/helppreparer.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <iostream>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "core/base/inputfile.h"
#include "core/base/toolmain.h"
#include "doctools/manuo/contentspage.h"
#include "doctools/manuo/helppages.h"
#include "doctools/manuo/manuo_limits.h"
#include "doctools/manuo/manuoio.h"
#include "doctools/manuo/preparerstate.h"

using manuo::debugMessage;
using manuo::warningMessage;

namespace {

QString fileArg(const char* value) { return QFile::decodeName(value); }

const char* const kUsage[] = {
    "Usage: manuo [contents_file] [output_directory] [input_directory] [template_file]\n",
    "Options:\n",
    "  -t 'file'             Use a template file\n",
    "  -hc 'file'            Create an HTML contents file\n",
    "  -hct 'file'           Use template file to generate HTML contents file\n",
    "  -hctarg 'target'      Specify target attribute for anchors when generating HTML contents file\n",
    "  -ph 'file'            Process an additional html file including dependent files\n",
    "  -cp 'file'            Copy an additional file\n",
    "  -cph 'file'           Copy an additional html file including dependent files\n",
    "  -define 'var'='value' Set an XMLPP definition.\n",
    "  -nocp                 Don't process any of the files listed in the contents file.\n",
    "  -buildall             Build all files.\n",
    "\n",
};

}  // namespace

// The preprocessor is created before any word is parsed, because defineOption writes into it while
// parse() runs. The handlers of NoValue options ignore their value argument.
HelpPreparerOptions::HelpPreparerOptions(HelpPreparerState& state)
    : contentsPreprocessor(std::make_unique<XmlPP>()), state(state)
{
    contentsPreprocessor->define(QStringLiteral("output"), QStringLiteral("html"));
    addOption("-t", NextWord, &HelpPreparerOptions::templateOption);
    addOption("-hc", NextWord, &HelpPreparerOptions::contentsPageOption);
    addOption("-hct", NextWord, &HelpPreparerOptions::contentsTemplateOption);
    addOption("-hctarg", NextWord, &HelpPreparerOptions::targetOption);
    addOption("-ph", NextWord, &HelpPreparerOptions::pageOption);
    addOption("-cp", NextWord, &HelpPreparerOptions::copyOption);
    addOption("-cph", NextWord, &HelpPreparerOptions::copyPageOption);
    addOption("-define", NextWord, &HelpPreparerOptions::defineOption);
    addOption("-nocp", NoValue, &HelpPreparerOptions::noContentsOption);
    addOption("-buildall", NoValue, &HelpPreparerOptions::buildAllOption);
    addOption("-help", NoValue, &HelpPreparerOptions::helpOption);
}

void HelpPreparerOptions::fileArgument(const char* word) { positional << fileArg(word); }

void HelpPreparerOptions::templateOption(const char*, const char* value) { templateFile = fileArg(value); }
void HelpPreparerOptions::contentsPageOption(const char*, const char* value) { contentsPageFile = fileArg(value); }
void HelpPreparerOptions::contentsTemplateOption(const char*, const char* value)
{
    contentsPageTemplate = fileArg(value);
}
void HelpPreparerOptions::targetOption(const char*, const char* value) { anchorTarget = QString::fromLocal8Bit(value); }
// Queued during parsing, so these pages are in ordinaryPages before collectContents runs and are
// processed even with -nocp.
void HelpPreparerOptions::pageOption(const char*, const char* value) { state.ordinaryPages.appendAlways(fileArg(value)); }
void HelpPreparerOptions::copyOption(const char*, const char* value) { state.filesToCopy.appendAlways(fileArg(value)); }
void HelpPreparerOptions::copyPageOption(const char*, const char* value) { copiedPages << fileArg(value); }
void HelpPreparerOptions::noContentsOption(const char*, const char*) { skipContents = true; }
void HelpPreparerOptions::buildAllOption(const char*, const char*) { state.buildAll = true; }

// Splits at the first "=" only: "A=b=c" defines A as "b=c", both "A" and "A=" define it as empty,
// and "=x" has no name and throws.
void HelpPreparerOptions::defineOption(const char*, const char* value)
{
    const QString definition = QString::fromLocal8Bit(value);
    const qsizetype equals = definition.indexOf(u'=');
    const QString name = equals < 0 ? definition : definition.left(equals);
    if (name.isEmpty())
        throw HException("format for option should be \"-define VAR=VALUE\"");
    contentsPreprocessor->define(name, equals < 0 ? QString() : definition.mid(equals + 1));
}

// Ends the run with status 0 from inside parse(), so no contents file is needed to ask for help.
void HelpPreparerOptions::helpOption(const char*, const char*)
{
    printUsage();
    manuo::exitRun(0);
}

void HelpPreparerOptions::printUsage()
{
    for (const char* line : kUsage)
        std::cout << line;
    std::cout.flush();
}

namespace {

// The fallback stands in only for a word that is absent; an empty word given on the command line
// is returned as it is.
QString positionalOr(const QStringList& positional, int index, const char* fallback)
{
    return index < positional.size() ? positional[index] : QString::fromLatin1(fallback);
}

void loadContents(HelpPreparerOptions& options, const QString& file)
{
    // Through the one reader first: a missing file says why, and a FIFO or device is never read.
    InputFile check;
    QString error;
    int line = 0, column = 0;
    bool loaded = false;
    // A refusal here leaves line and column at 0 and the message carries the reader's reason;
    // loadFile is given all three to fill when parsing fails.
    if (!check.open(QFile::encodeName(file).toStdString(), static_cast<uint64_t>(kMaxManuoPageBytes))) {
        error = QString::fromLocal8Bit(check.error().reason());
    } else {
        check.close();
        loaded = options.contentsPreprocessor->loadFile(file, QString(), false, &error, &line, &column);
    }
    if (!loaded) {
        warningMessage(QStringLiteral("Cannot load contents file %1. %2 at line %3, column %4")
                           .arg(file, error)
                           .arg(line)
                           .arg(column));
        manuo::exitRun(1);
    }
}

// The preprocessed contents as UTF-8 with its own declaration (one the source had may name
// another encoding), in Qt's text form of the document.
QByteArray contentsXmlText(const QDomDocument& document)
{
    QString text = document.toString(1);
    if (text.startsWith(QLatin1String("<?xml"))) {
        const qsizetype end = text.indexOf(QLatin1String("?>"));
        // Without a closing "?>" nothing is cut. With one, its two characters and a newline right
        // after it go too: for "<?xml?>\n<a/>" end is 5, cut becomes 7 and then 8, which leaves
        // "<a/>".
        qsizetype cut = end < 0 ? 0 : end + 2;
        if (cut < text.size() && text[cut] == u'\n')
            ++cut;
        text.remove(0, cut);
    }
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + text.toUtf8();
}

// The name is claimed before the write, and a failed write ends the run with status 1 before any
// page is processed.
void writeContentsXml(HelpPreparerState& state, const QDomDocument& document)
{
    const QString file = state.outputDirectory + QStringLiteral("/contents.xml");
    state.claimOutput(file);
    if (!manuo::writeOutput(file, contentsXmlText(document))) {
        warningMessage(QStringLiteral("Cannot write xml file: ") + file);
        manuo::exitRun(1);
    }
}

int prepare(int argc, const char* const* argv)
{
    HelpPreparerState state;
    HelpPreparerOptions options(state);
    // The command line, then the contents file with the directories it is read from and written to.
    options.parse(argc, argv);
    if (options.diagnostics->errorCount > 0)
        return 1;
    const QString contentsFile = positionalOr(options.positional, 0, "contents.xml");
    state.outputDirectory = positionalOr(options.positional, 1, "../debug/msp430/html");
    state.inputDirectory = positionalOr(options.positional, 2, ".");
    // -t wins over the fourth word. With neither, the name stays empty and loadTemplate is not
    // called below.
    if (options.templateFile.isEmpty())
        options.templateFile = positionalOr(options.positional, 3, "");
    // Every page would be written over itself: refused before anything is made.
    const QString outputFolder = QFileInfo(state.outputDirectory).canonicalFilePath();
    if (!outputFolder.isEmpty() && outputFolder == QFileInfo(state.inputDirectory).canonicalFilePath())
        manuo::fatalMessage(QStringLiteral("The output directory %1 is the input directory %2")
                                .arg(state.outputDirectory, state.inputDirectory));
    // What the contents, the pages and the template include is read from the help tree only.
    options.contentsPreprocessor->confineIncludes(state.inputDirectory);
    state.pageTemplate.confineIncludes(state.inputDirectory);
    QDir().mkdir(state.outputDirectory + QStringLiteral("/images"));
    // Loaded even with -nocp, because the -hc page below is built from it too; a contents file
    // that cannot be loaded therefore ends the run here whatever the options.
    loadContents(options, contentsFile);
    const QDomDocument contents = options.contentsPreprocessor->document();
    if (!options.skipContents)
        writeContentsXml(state, contents);
    if (!options.contentsPageFile.isEmpty())
        writeContentsPage(state, contents,
                          {options.contentsPageFile, options.contentsPageTemplate, options.anchorTarget});
    // The pages: entries sorted into lists, pages copied with their files before the template is
    // read, then every page through the template.
    if (!options.skipContents)
        collectContents(state, contents);
    // These run before loadTemplate, which is why -cph pages are kept in a list of their own
    // instead of joining ordinaryPages.
    for (const QString& page : options.copiedPages)
        processPage(state, page, nullptr);
    if (!options.templateFile.isEmpty())
        state.pageTemplate.loadTemplate(options.templateFile);
    for (const QString& page : state.ordinaryPages.list())
        processPage(state, page, nullptr);
    for (const QString& page : state.doxygenPages.list())
        processPage(state, page, doxygenFilter);
    // What the pages use, and the pages they link to that the contents do not list.
    copyImages(state);
    copyListedFiles(state);
    // With -nocp the entries were not collected, so there is no list to hold the links against.
    if (!options.skipContents)
        reportOrphans(state);
    return 0;
}

}  // namespace

// Expects the arguments without the program name. The "%s" format keeps a percent sign inside a
// message from being read as a conversion.
int runHelpPreparer(int argc, const char* const* argv)
{
    return runTool(
        1, [](const std::string& message) { qCritical("%s", message.c_str()); },
        [&] { return prepare(argc, argv); });
}

int manuoMain(int argc, char** argv)
{
    // Progress is the program's output: a system-wide rule that silences debug messages does not
    // hide it (the user's own QT_LOGGING_RULES still does).
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
    // An argc of 0 is provided for: the name is then "manuo" and no arguments are passed on. With
    // argc 3 the run gets 2 words, starting at argv + 1. The object lives until the run has
    // returned, as runHelpPreparer requires.
    ToolDiagnostics diagnostics(argc > 0 ? argv[0] : "manuo", std::cerr);
    return runHelpPreparer(argc > 0 ? argc - 1 : 0, argv + (argc > 0 ? 1 : 0));
}
