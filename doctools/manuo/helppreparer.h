#pragma once
// manuo, the help preparer: turns a contents file and the HTML pages it names into the help set the
// IDE shows. Every page is poured into a template, its links made relative to the output tree, its
// images, style sheets and scripts copied, an HTML contents page written on request, only what is
// out of date made again, and the run ends with a report of linked pages missing from the contents.
//
// Command line: manuo [options] [contents_file] [output_directory] [input_directory] [template_file]
// (defaults "contents.xml", "../debug/msp430/html", "."; the fourth is the template when -t is not
// given). Exit status 0, or 1 after a fatal message, a contents file that cannot be loaded or written,
// or a command line with errors.
#include <QString>
#include <QStringList>

#include <memory>

#include "cmdline/argparse.h"
#include "core/qt/xmlpp.h"

struct HelpPreparerState;

class HelpPreparerOptions : public ArgParse {
public:
    explicit HelpPreparerOptions(HelpPreparerState& state);

    void fileArgument(const char* word) override;
    static void printUsage();

    QStringList positional;
    QString templateFile;          // -t
    QString contentsPageFile;      // -hc
    QString contentsPageTemplate;  // -hct
    QString anchorTarget;          // -hctarg
    QStringList copiedPages;       // -cph
    bool skipContents = false;     // -nocp
    // The contents file's preprocessor: "output" is "html" beside the predefined macros.
    std::unique_ptr<XmlPP> contentsPreprocessor;

private:
    void templateOption(const char* option, const char* value);
    void contentsPageOption(const char* option, const char* value);
    void contentsTemplateOption(const char* option, const char* value);
    void targetOption(const char* option, const char* value);
    void pageOption(const char* option, const char* value);
    void copyOption(const char* option, const char* value);
    void copyPageOption(const char* option, const char* value);
    void defineOption(const char* option, const char* value);
    void noContentsOption(const char* option, const char* value);
    void buildAllOption(const char* option, const char* value);
    void helpOption(const char* option, const char* value);

    HelpPreparerState& state;
};

// One run over the arguments after the program name, inside the tools' firewall: the exit status.
// The program-wide ToolDiagnostics must exist.
int runHelpPreparer(int argc, const char* const* argv);
// The program: diagnostics named by argv[0] on standard error, then the run.
int manuoMain(int argc, char** argv);
