// The export of a build and the Build Information dialog: the script passes sh -n and, run after a
// clean, makes what the IDE's build made; words quoted where a shell would read them otherwise; the
// dialog's tabs for a configuration and again for another one.
#include "ide/buildui/buildlog.h"
#include "ide/buildui/buildpropertiesdialog.h"
#include "ide/buildui/exportbuilder.h"
#include "ide/buildui/varnelwindowbuilder.h"
#include "ide/projectui/testsupport/explorerfixture.h"

#include <QComboBox>
#include <QDirIterator>
#include <QTabWidget>
#include <QTextEdit>

#include "buildsystem/usercommand.h"

namespace projectuitest {
namespace {

// Each tool output below the directory (under a Debug folder) with its bytes; the build's own record
// of how each was made is hidden and no tool's.
QMap<QString, QByteArray> outputsBelow(const QString& directory)
{
    QMap<QString, QByteArray> out;
    // Without QDir::Hidden the iterator passes over hidden files, which keeps the build's own
    // record out of the comparison.
    QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(directory).relativeFilePath(path);
        // The path is relative and has no leading slash, so counter/Debug/Counter.kvx matches but
        // a Debug folder directly below the directory would not.
        if (relative.contains("/Debug/"))
            out.insert(relative, readFile(path));
    }
    return out;
}

// Gives each test an explorer with a copy of the example solution loaded. A test can then build it
// for real, export it, or open its dialog.
class Export : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        makeExplorer();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // solution that did not load.
        ASSERT_TRUE(explorer->loadSolution(copyExample()));
    }
    // Runs an ordinary build with an ExportBuilder in place of the one that runs tools, and
    // returns the script lines it gathered. BuildForce is passed because the outputs may already
    // exist when this is called, and the script needs their commands all the same.
    QStringList exportSolution()
    {
        ExportBuilder exporter;
        builds->build(projects->root(), "Debug", &exporter, BuildSystem::BuildForce | BuildSystem::BuildQuiet, true,
                      false);
        return exporter.lines();
    }
    testsupport::RunResult shell(const std::vector<std::string>& args)
    {
        return testsupport::runProgram(work().toStdString(), "/bin/sh", args);
    }
};

TEST_F(Export, TheScriptRebuildsWhatTheIdeBuilt)
{
    BuildLog log;
    {
        VarnelWindowBuilder builder(&log, explorer.get(), &world->main);
        ASSERT_EQ(builds->build(projects->root(), "Debug", &builder, BuildSystem::BuildQuiet, false, false),
                  BuildSystem::BuildDone);
    }
    // The bytes are held in memory, since the clean below removes the files they came from.
    const QMap<QString, QByteArray> built = outputsBelow(work());
    // An empty map would let the comparisons at the end pass without checking anything.
    ASSERT_TRUE(built.contains("counter/Debug/Counter.kvx"));

    const QStringList lines = exportSolution();
    // One change of directory per project, before its first command.
    const QStringList cds = lines.filter(QRegularExpression("^cd "));
    // The order counts too: mathlib comes before counter. The paths are expected bare, so work()
    // must not contain a character that needs quoting.
    EXPECT_EQ(cds, (QStringList{"cd " + work() + "/mathlib", "cd " + work() + "/counter"}));
    EXPECT_TRUE(lines.first().startsWith("cd "));
    const QString script = dir.path() + "/build.sh";
    writeFile(script, (lines.join("\n") + "\n").toUtf8());
    // With -n the shell parses the script and runs none of it, so a syntax error shows up before
    // anything is rebuilt.
    const auto check = shell({"-n", script.toStdString()});
    EXPECT_EQ(check.status, 0) << check.err;

    // Clean, as Clean Solution does, then the script makes the same files again.
    {
        VarnelWindowBuilder builder(&log, explorer.get(), &world->main);
        builds->build(projects->root(), "Debug", &builder, 7, false, false);
    }
    // Were the file still there, the comparison below could be met by what the IDE left behind and
    // not by the script.
    EXPECT_FALSE(QFileInfo::exists(work() + "/counter/Debug/Counter.kvx"));
    const auto run = shell({script.toStdString()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const QMap<QString, QByteArray> again = outputsBelow(work());
    // Equal key lists catch missing and additional files. The loop alone would not: value() gives
    // empty bytes for a missing key, which would equal an empty output.
    EXPECT_EQ(again.keys(), built.keys());
    for (auto it = built.begin(); it != built.end(); ++it) {
        EXPECT_EQ(again.value(it.key()), it.value()) << it.key().toStdString();
    }
}

TEST_F(Export, WordsAShellWouldReadOtherwiseAreQuoted)
{
    // An empty word becomes '' so that it still counts as an argument. A quote inside a word
    // closes the quoting, is escaped and opens it again: it's gives 'it'\''s'. A=1 is quoted only
    // as the first word, where a shell would take it for an assignment; B=2 after it is a plain
    // argument.
    const struct {
        QStringList words;
        const char* line;
    } cases[] = {
        {{"/opt/kv/bin/azmo", "-I.", "a b.s43", "-o", "Debug/a.kvo"}, "/opt/kv/bin/azmo -I. 'a b.s43' -o Debug/a.kvo"},
        {{"tool", "$(x)", "a;b", "it's", "*", "~", "", "tab\there"},
         "tool '$(x)' 'a;b' 'it'\\''s' '*' '~' '' 'tab\there'"},
        {{"A=1", "B=2"}, "'A=1' B=2"},
        {{"/bin/sh", "-c", "echo \"$1\" | wc -c", "sh", "v"}, "/bin/sh -c 'echo \"$1\" | wc -c' sh v"},
    };
    for (const auto& c : cases) {
        ExportBuilder exporter;
        exporter.setCommand(c.words);
        ASSERT_EQ(exporter.lines().size(), 1);
        EXPECT_EQ(exporter.lines()[0], c.line);
    }
    // A directory is changed to once until another one comes; a built-in command without a shell form
    // stops the script with the error.
    ExportBuilder exporter;
    // The trailing slash is dropped, and the second, equal call adds no line.
    exporter.setWorkingDirectory("/w/my dir/");
    exporter.setWorkingDirectory("/w/my dir/");
    // xmlcp becomes an echo to standard error followed by exit 1. cp does have a shell form, and
    // there both operands are quoted, even the plain c.
    exporter.setCommand({"xmlcp", "a.xml", "b.xml"});
    exporter.setCommand({"cp", "a b", "c"});
    exporter.setWorkingDirectory("/w/other");
    exporter.error("can't (really)");
    EXPECT_EQ(exporter.lines(), (QStringList{"cd '/w/my dir'", "echo 'ERROR occured xmlcp not exportable' >&2; exit 1",
                                            "cp 'a b' 'c'", "cd /w/other",
                                            "echo 'ERROR occured can'\\''t (really)' >&2; exit 1"}));
    const QString script = dir.path() + "/odd.sh";
    writeFile(script, exporter.text().toUtf8());
    // Only the syntax is checked: when run, the script would end at its first exit 1.
    EXPECT_EQ(testsupport::runProgram(dir.path().toStdString(), "/bin/sh", {"-n", script.toStdString()}).status, 0);
}

TEST_F(Export, TheDialogListsSettingsStepsMacrosAndOutputsOfAConfiguration)
{
    ProjectElement* counter = element({"Counter", "Counter"});
    ASSERT_TRUE(counter);
    // The dialog is neither shown nor executed, so its constructor alone has to fill the tabs read
    // below.
    BuildPropertiesDialog dialog(nullptr, counter, "Debug");
    EXPECT_EQ(dialog.windowTitle(), "Counter Build Information");
    EXPECT_EQ(dialog.size(), QSize(630, 480));
    QStringList tabs;
    for (int i = 0; i < dialog.tabs()->count(); ++i)
        tabs << dialog.tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{" &Settings", " &Build Steps", " &Macros", " &Output Files"}));
    QStringList configurations;
    for (int i = 0; i < dialog.configurationBox()->count(); ++i)
        configurations << dialog.configurationBox()->itemText(i);
    EXPECT_FALSE(configurations.contains("Common"));
    EXPECT_TRUE(configurations.contains("Release"));
    EXPECT_EQ(dialog.configurationBox()->currentText(), "Debug");

    const QString steps = dialog.stepsPane()->toPlainText();
    EXPECT_TRUE(steps.contains(" main.s43 -o Debug/main.kvo")) << steps.toStdString();
    EXPECT_TRUE(steps.contains("lenko")) << steps.toStdString();
    EXPECT_TRUE(dialog.outputsPane()->toPlainText().contains("Debug/Counter.kvx"));
    // Nothing was run.
    EXPECT_FALSE(QFileInfo::exists(work() + "/counter/Debug/main.kvo"));
    auto row = [](VarnelListView* list, const QString& first) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == first)
                return list->topLevelItem(i)->text(1);
        return QStringLiteral("<none>");
    };
    // The leading space is part of the text in the macro list; the settings list has none.
    EXPECT_EQ(row(dialog.macroList(), " $(Configuration)"), "Debug");
    EXPECT_EQ(row(dialog.macroList(), " $(ProjectName)"), "Counter");
    EXPECT_EQ(row(dialog.settingsList(), "Output Directory"), "$(Configuration)");  // not expanded
    // The lists are sorted by their first column.
    QStringList names;
    for (int i = 0; i < dialog.macroList()->topLevelItemCount(); ++i)
        names << dialog.macroList()->topLevelItem(i)->text(0);
    QStringList sorted = names;
    // QStringList::sort() is case-sensitive by default, so the list has to keep that same order.
    sorted.sort();
    EXPECT_EQ(names, sorted);

    // Another configuration refills every tab.
    dialog.configurationBox()->setCurrentText("Release");
    // setCurrentText() does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is raised by hand.
    QMetaObject::invokeMethod(dialog.configurationBox(), "activated", Q_ARG(int, dialog.configurationBox()->currentIndex()));
    EXPECT_EQ(row(dialog.macroList(), " $(Configuration)"), "Release");
    EXPECT_TRUE(dialog.stepsPane()->toPlainText().contains("-o Release/main.kvo"));
    EXPECT_TRUE(dialog.outputsPane()->toPlainText().contains("Release/Counter.kvx"));
    // Text left over from Debug would show that the pane was added to and not refilled.
    EXPECT_FALSE(dialog.stepsPane()->toPlainText().contains("Debug/"));
}

TEST_F(Export, TheExplorersBuildInformationCommandOpensTheDialog)
{
    BuildInformationDialogs dialogs;
    setBuildInformation(&dialogs);
    QString caption;
    // Set up before the command, because a modal dialog holds showBuildInformation() until
    // accept() closes it. If no dialog opens, caption stays empty and the last check fails.
    guitest::whenModal([&](QWidget* w) {
        caption = w->windowTitle();
        static_cast<QDialog*>(w)->accept();
    });
    explorer->listView()->setCurrentItem(item({"Counter", "Counter", "Source Files", "main.s43"}));
    explorer->showBuildInformation();
    // The fixture's own object goes back in before the local one, registered by pointer, is
    // destroyed.
    setBuildInformation(&world->information);
    EXPECT_EQ(caption, "main.s43 Build Information");
}

}  // namespace
}  // namespace projectuitest
