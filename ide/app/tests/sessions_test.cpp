// The open solution as the user meets it: opened from the Open Solution dialog, the recent-projects
// menu, the last solution at start-up, as a document or a link; its session file beside it bringing
// back the open documents, the active project and configuration; a session file that cannot be
// written or read; and the support-package page.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "core/qt/textutil.h"
#include "ide/app/appoption.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/projectui/projectwindow.h"
#include "project/projectsystem.h"
#include "testsupport/guitest.h"
#include "testsupport/xmlfixture.h"

namespace {

using apptest::IdeFixture;

// The example solution in a scratch directory, under a name with two dots.
class Example {
public:
    // Each object has its own directory, so two of them can be open side by side in one test. The
    // solution becomes counter.app.kvp: cutting the name at its first dot would give counter.kvs
    // for the session, cutting at the last gives the expected counter.app.kvs.
    Example()
    {
        copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), dir.path());
        QFile::rename(dir.filePath(QStringLiteral("counter.kvp")), solution());
    }
    QString solution() const { return dir.filePath(QStringLiteral("counter.app.kvp")); }
    // Only works out the name. The file exists once the IDE or a test has written it.
    QString session() const { return dir.filePath(QStringLiteral("counter.app.kvs")); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString folder() const { return dir.path(); }

private:
    QTemporaryDir dir;
};

// Answers the message boxes that show next, in turn, and records each one's caption and text.
void answerBoxes(std::vector<QMessageBox::StandardButton> buttons, QStringList* seen, QWidget* after = nullptr)
{
    // Nothing left to answer, so no further wait is set up; this ends the recursion below.
    if (buttons.empty())
        return;
    guitest::whenModal(
        [buttons, seen](QWidget* w) mutable {
            // A dialog that is not a QMessageBox is recorded by its caption alone, and the chain
            // ends there: any buttons still in the list are not used.
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box) {
                // A box of the explorer's own: its default button.
                *seen << w->windowTitle();
                QTest::keyClick(w, Qt::Key_Return);
                return;
            }
            *seen << box->windowTitle() + QStringLiteral(": ") + box->text();
            const QMessageBox::StandardButton button = buttons.front();
            buttons.erase(buttons.begin());
            // The wait for the next box starts before this one is clicked, because the click can
            // bring up the next box before it returns. For Retry and Cancel, the first box sets up
            // a wait holding only Cancel and then clicks Retry.
            answerBoxes(buttons, seen, box);
            if (QAbstractButton* b = box->button(button))
                b->click();
        },
        after);
}

QString statusText(VarnelWindow* w) { return qobject_cast<VarnelStatusBar*>(w->statusBar())->messageText(); }

// Bare file names in sorted order, so that a comparison depends neither on the scratch directory
// nor on the order of the editors.
QStringList openDocumentNames(VarnelWindow* w)
{
    QStringList names;
    for (Edit* e : w->openEditors())
        names << QFileInfo(e->fileName().nativePath()).fileName();
    names.sort();
    return names;
}

// Null when nothing is registered under the name or when it is not a combo box.
QComboBox* combo(const char* name) { return qobject_cast<QComboBox*>(GuiRegistry::find(QString::fromLatin1(name))); }

TEST(Solutions, ClosingWritesTheSessionAndReopeningRestoresDocumentsProjectAndConfiguration)
{
    Example example;
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    ASSERT_TRUE(w->loadSolution(example.solution()));
    w->openFile(Path(example.path(QStringLiteral("counter/values.s43"))));
    // Opened second of three and activated again below, so that the active document is not simply
    // the one opened last.
    Edit* main = w->openFile(Path(example.path(QStringLiteral("counter/main.s43"))));
    w->openFile(Path(example.path(QStringLiteral("mathlib/triple.s43"))));
    auto* code = dynamic_cast<CodeEdit*>(main);
    ASSERT_NE(code, nullptr);
    // Only the line is compared after reopening; the column is not.
    code->setCursorPosition({4, 2});
    w->activateEditor(main);
    w->setActiveProject(QStringLiteral("MathLib"));
    w->setBuildConfiguration(QStringLiteral("Release"));
    // These checks make sure that both choices were accepted, so that finding them again after
    // reopening means something.
    ASSERT_EQ(w->activeProject(), QStringLiteral("MathLib"));
    ASSERT_EQ(w->buildConfiguration(), QStringLiteral("Release"));

    w->closeSolution();
    EXPECT_EQ(ProjectSystem::instance()->root(), nullptr);
    // Delivers the pending deleteLater() deletions now, so that closed editors which are still
    // waiting for the event loop are gone before the list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->openEditors().isEmpty());
    EXPECT_TRUE(combo("BuildActiveProjectComboBox")->currentText().isEmpty());
    // All but the last dot of the solution's name stay in the session file's.
    ASSERT_TRUE(QFileInfo(example.session()).isFile());
    EXPECT_FALSE(QFileInfo::exists(example.path(QStringLiteral("counter.kvs"))));

    ASSERT_TRUE(w->loadSolution(example.solution()));
    // The list is sorted, hence triple.s43 before values.s43, whatever the order of opening.
    EXPECT_EQ(openDocumentNames(w), (QStringList{"main.s43", "triple.s43", "values.s43"}));
    EXPECT_EQ(w->activeProject(), QStringLiteral("MathLib"));
    EXPECT_EQ(combo("BuildActiveProjectComboBox")->currentText(), QStringLiteral("MathLib"));
    EXPECT_EQ(w->buildConfiguration(), QStringLiteral("Release"));
    EXPECT_EQ(w->projectWindow()->activeProjectName(), QStringLiteral("MathLib"));
    auto* active = dynamic_cast<CodeEdit*>(w->activeEdit());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(QFileInfo(active->fileName().nativePath()).fileName(), QStringLiteral("main.s43"));
    EXPECT_EQ(active->caretPosition().line, 4);
    // Restoring must leave the window as it was for normal use: no debug state, and repainting
    // switched on.
    EXPECT_EQ(w->debugState(), 0);
    EXPECT_TRUE(w->updatesEnabled());
}

TEST(Solutions, ASolutionNamedLikeItsSessionFileIsNeverWrittenOver)
{
    Example example;
    // With this extension the session file's name comes out the same as the solution's, so an
    // ordinary session save would replace the solution.
    const QString solution = example.path(QStringLiteral("counter.kvs"));
    ASSERT_TRUE(QFile::rename(example.solution(), solution));
    const QByteArray before = apptest::readFile(solution);
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    ASSERT_TRUE(w->loadSolution(solution));
    // An open document gives the session something to store, and closing is what would write it.
    w->openFile(Path(example.path(QStringLiteral("counter/main.s43"))));
    w->closeSolution();
    // The close goes through all the same; only the write is left out.
    EXPECT_EQ(ProjectSystem::instance()->root(), nullptr);
    EXPECT_EQ(apptest::readFile(solution), before);
}

TEST(Solutions, TheFileDialogsDirectoryAndFilterGoWithTheWindowsProperties)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    const QString before = w->property("fileDialogDefaultFilter").toString();
    ASSERT_FALSE(before.isEmpty());
    // The value written to the property, and the one it gives back afterwards.
    struct Case {
        const char* set;
        const char* reads;
    };
    // The rows run in order on one window. The unknown name in the second is ignored, so the value
    // from the first remains; the third shows that a known name still gets through after that.
    for (const Case& c : {Case{"XML Files", "XML Files"}, Case{"No Such Files", "XML Files"}, Case{"Text Files", "Text Files"}}) {
        w->setProperty("fileDialogDefaultFilter", QString::fromLatin1(c.set));
        EXPECT_EQ(w->property("fileDialogDefaultFilter").toString(), QString::fromLatin1(c.reads)) << c.set;
    }
    w->setProperty("fileDialogInitialDirectory", ide.scratch.path());
    EXPECT_EQ(w->property("fileDialogInitialDirectory").toString(), ide.scratch.path());
}

TEST(Solutions, ASessionFileThatCannotBeWrittenOffersRetryIgnoreAndCancel)
{
    Example example;
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    // A folder where the file should go: no one, root included, can write it.
    ASSERT_TRUE(QDir().mkpath(example.session()));
    // The system's own text for EISDIR is put in, so the expected message holds whatever the
    // locale.
    const QString asked = QStringLiteral("Cannot save session file: Cannot open ") + example.session() +
                          QStringLiteral(" for writing: ") + QString::fromLocal8Bit(std::strerror(EISDIR));

    ASSERT_TRUE(w->loadSolution(example.solution()));
    QStringList seen;
    // The folder is still in the way at the retry, so the same message comes a second time, and
    // Cancel ends it.
    answerBoxes({QMessageBox::Retry, QMessageBox::Cancel}, &seen);
    w->closeSolution();
    EXPECT_EQ(seen, (QStringList{asked, asked}));
    EXPECT_EQ(ProjectSystem::instance()->solutionFilePath(), example.solution()) << "Cancel keeps the solution";
    EXPECT_TRUE(w->updatesEnabled());

    // Cancel in the close before another solution opens keeps this one too.
    seen.clear();
    answerBoxes({QMessageBox::Cancel}, &seen);
    // Opening a solution first closes the current one, even when it is the same file. The
    // cancelled close makes the load return false.
    EXPECT_FALSE(w->loadSolution(example.solution()));
    EXPECT_EQ(seen, QStringList{asked});
    EXPECT_EQ(ProjectSystem::instance()->solutionFilePath(), example.solution());

    seen.clear();
    // With Ignore the close is completed even though no session file could be written.
    answerBoxes({QMessageBox::Ignore}, &seen);
    w->closeSolution();
    EXPECT_EQ(seen, QStringList{asked});
    EXPECT_EQ(ProjectSystem::instance()->root(), nullptr) << "Ignore goes on without the session";

    // Retry once the way is clear writes the file and the close goes on.
    ASSERT_TRUE(w->loadSolution(example.solution()));
    // The folder is removed while the message is showing and before Retry is clicked, so the
    // second attempt finds the path free. rmdir removes only empty folders, which this one is, as
    // nothing could be written in its place.
    guitest::whenModal([&example](QWidget* shown) {
        QDir().rmdir(example.session());
        if (auto* box = qobject_cast<QMessageBox*>(shown))
            box->button(QMessageBox::Retry)->click();
    });
    w->closeSolution();
    EXPECT_EQ(ProjectSystem::instance()->root(), nullptr);
    EXPECT_TRUE(apptest::readFile(example.session()).contains("<session>"));

    // Nothing open: nothing to write and nothing asked.
    auto shownAgain = std::make_shared<bool>(false);
    guitest::whenModal([shownAgain](QWidget* shown) { *shownAgain = true; shown->close(); }, nullptr, 300);
    // With no solution open, saving the session counts as a success.
    EXPECT_TRUE(w->saveSession());
    // Keeps the event loop running for a while, so that a box opening late would still be noticed.
    // The flag is held by a shared pointer that the handler owns too.
    QTest::qWait(400);
    EXPECT_FALSE(*shownAgain);
}

TEST(Solutions, ADamagedSessionFileStillOpensTheSolutionAndSaysSo)
{
    // A name for the failure trace, the content of the session file, and whether the status bar
    // has to name that file after loading.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"not XML", "\x01\x02<<<&&&", true},
        {"cut short", "<?xml version=\"1.0\"?>\n<session><Files><SessionOpenFile path=", true},
        // Well formed but naming what is not there: the defaults stand, nothing to report.
        {"unknown names",
         "<?xml version=\"1.0\"?>\n<session><VarnelWindow activeProject=\"Nope\" buildConfiguration=\"Gone\"/>"
         "<Files><SessionOpenFile path=\"/no/such/file.s43\" selected=\"1\" useTextEdit=\"1\"/></Files></session>",
         false},
        // A solution among the documents is not opened inside its own opening, again and again.
        {"names its own solution",
         "<?xml version=\"1.0\"?>\n<session><Files><SessionOpenFile path=\"@DIR@/counter.app.kvp\"/>"
         "<SessionOpenFile path=\"@DIR@/counter/main.s43\" useTextEdit=\"1\"/></Files></session>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Example example;
        // The folder is known only once the copy has been made, so the placeholder in the table is
        // filled in here. Content without it passes unchanged.
        const QByteArray bytes = QByteArray(c.bytes).replace("@DIR@", QFile::encodeName(example.folder()));
        apptest::writeFile(example.session(), bytes);
        // Taken before loading, to be compared with the file afterwards.
        const QByteArray solution = apptest::readFile(example.solution());
        IdeFixture ide;
        ASSERT_TRUE(ide.built);
        VarnelWindow* w = ide.window();
        ASSERT_TRUE(w->loadSolution(example.solution()));
        EXPECT_EQ(ProjectSystem::instance()->solutionFilePath(), example.solution());
        // Only a source that is there comes back.
        QStringList expected;
        // Only the last row names main.s43. The others expect no editor at all, and the solution
        // listed in that row must not count as a document either.
        if (bytes.contains("main.s43"))
            expected << QStringLiteral("main.s43");
        EXPECT_EQ(openDocumentNames(w), expected);
        EXPECT_TRUE(w->projectWindow()->activeProjectItem() != nullptr);
        // Either project will do, as the starting choice is not the point here; what must not come
        // back is the unknown name from the session file.
        EXPECT_TRUE(QStringList({"Counter", "MathLib"}).contains(w->activeProject())) << w->activeProject().toStdString();
        EXPECT_TRUE(QStringList({"Debug", "Release"}).contains(w->buildConfiguration()));
        // Checked both ways: the damaged rows must name the file in the status bar, and the
        // well-formed ones must not.
        EXPECT_EQ(statusText(w).contains(example.session()), c.reported) << statusText(w).toStdString();
        // Opening read nothing it should not: the solution and the session file are as they were.
        EXPECT_EQ(apptest::readFile(example.solution()), solution);
        // Opening only reads the session file; even a damaged one is left as it is.
        EXPECT_EQ(apptest::readFile(example.session()), bytes);
        EXPECT_EQ(w->debugState(), 0);
        EXPECT_TRUE(w->updatesEnabled());
    }
}

TEST(Solutions, ASessionRecordNamingWhatIsNoFileOpensNothingAndSaysSo)
{
    Example example;
    const QString fifo = example.path(QStringLiteral("pipe.s43"));
    // A named pipe. The path is converted to the file system's encoding, since mkfifo is a plain C
    // call.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // None of the three is a regular file. Reading the pipe would wait for a writer and /dev/zero
    // never ends, so an attempt to load them as text could hang the IDE; they have to be
    // recognised before they are read.
    for (const QString& named : {QStringLiteral("/proc/self/mem"), QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(named.toStdString());
        apptest::writeFile(example.session(),
                           "<?xml version=\"1.0\"?>\n<session><Files><SessionOpenFile path=\"" + QFile::encodeName(named) +
                               "\" selected=\"1\" useTextEdit=\"1\"/></Files></session>");
        IdeFixture ide;
        ASSERT_TRUE(ide.built);
        VarnelWindow* w = ide.window();
        ASSERT_TRUE(w->loadSolution(example.solution()));
        // The solution opens nevertheless; only this one document is left out.
        EXPECT_EQ(openDocumentNames(w), QStringList());
        // The message has to name the path. The reason after the colon is not compared, as it may
        // differ from one kind to the next.
        EXPECT_TRUE(statusText(w).contains(named + QStringLiteral(" is not opened: "))) << statusText(w).toStdString();
    }
}

TEST(Solutions, ASessionFileThatIsALinkIsNeverWrittenThrough)
{
    Example example;
    const QString notes = example.path(QStringLiteral("notes.txt"));
    apptest::writeFile(notes, "my notes\n");
    // The link's target is relative, so it is resolved from the directory of the link, where
    // notes.txt lies.
    ASSERT_TRUE(QFile::link(QStringLiteral("notes.txt"), example.session()));
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    ASSERT_TRUE(w->loadSolution(example.solution()));
    QStringList seen;
    // Ignore lets the close finish, which shows that the refusal does not hold the solution open.
    answerBoxes({QMessageBox::Ignore}, &seen);
    w->closeSolution();
    EXPECT_EQ(seen, QStringList{QStringLiteral("Cannot save session file: Cannot open ") + example.session() +
                                QStringLiteral(" for writing: it is a symbolic link")});
    EXPECT_EQ(apptest::readFile(notes), "my notes\n");
    // The link itself must survive as well: replacing it by a new file would spare the notes but
    // still change what was there.
    EXPECT_TRUE(QFileInfo(example.session()).isSymLink());
}

using apptest::shownEntries;

TEST(Solutions, TheRecentProjectsMenuListsAndReopensSolutions)
{
    // Two separate directories, so the two solutions have the same file name but different paths.
    Example first, second;
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    auto* menu = qobject_cast<QMenu*>(GuiRegistry::find(QStringLiteral("RecentProjectsMenu")));
    ASSERT_NE(menu, nullptr);
    // An empty list shows a single disabled entry, written here with "(off)".
    EXPECT_EQ(shownEntries(menu), QStringList{"(No Files) (off)"});

    ASSERT_TRUE(w->loadSolution(first.solution()));
    ASSERT_TRUE(w->loadSolution(second.solution()));
    const QStringList recent = option(OptionId::recentProjects)->stringListValue();
    // The newest comes first, and the default directory below follows the solution opened last.
    EXPECT_EQ(recent, (QStringList{second.solution(), first.solution()}));
    EXPECT_EQ(option(OptionId::projectsSolutionDirectory)->valueText(), QFileInfo(second.solution()).absolutePath());
    const QString clear = ide.commands()->ClearRecentProjectsList->text();
    // Each entry has its number as mnemonic and a path shortened to 40 by elidePath, so the
    // expected labels are built with the same function.
    EXPECT_EQ(shownEntries(menu), (QStringList{QStringLiteral("&1 ") + elidePath(second.solution(), 40),
                                               QStringLiteral("&2 ") + elidePath(first.solution(), 40), "-", clear}));

    // A changed solution is not left without asking: Cancel keeps it.
    ProjectSystem::instance()->addFolder(w->activeProjectElement(), QStringLiteral("Notes"), QStringLiteral("txt"));
    QStringList seen;
    answerBoxes({QMessageBox::Cancel}, &seen);
    // The index counts from 0, so 1 is the entry marked &2, the first solution. The answer is set
    // up before the menu entry is chosen.
    shownEntries(menu, 1);
    ASSERT_TRUE(guitest::waitFor([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.first(), QStringLiteral("Save Solution: Do you want to save the changes made to the current solution?"));
    EXPECT_EQ(ProjectSystem::instance()->solutionFilePath(), second.solution());

    // The answer No drops the added folder and lets the other solution open. The record of
    // captions is not cleared, as it is not looked at again.
    answerBoxes({QMessageBox::No}, &seen);
    shownEntries(menu, 1);
    EXPECT_TRUE(guitest::waitFor([&] { return ProjectSystem::instance()->solutionFilePath() == first.solution(); }));
    EXPECT_EQ(option(OptionId::openProject)->valueText(), first.solution());
    // Reopening moves an entry to the front instead of listing it twice: two entries before, two
    // after, in the opposite order.
    EXPECT_EQ(option(OptionId::recentProjects)->stringListValue(), (QStringList{first.solution(), second.solution()}));
}

TEST(Solutions, ASolutionOpensFromTheDialogAsADocumentAsALinkAndAtStartUp)
{
    // One way of opening a solution. Each gets the window and the path, and all are then held to
    // the same checks.
    struct Case {
        const char* how;
        std::function<void(VarnelWindow*, const QString&)> open;
    };
    const std::vector<Case> cases = {
        {"Open Solution dialog",
         [](VarnelWindow* w, const QString& path) {
             QString caption, filter, directory;
             // The strings are filled through references, which works because trigger() below
             // returns only after the dialog has closed. The path is copied into the handler.
             guitest::whenModal([&, path](QWidget* shown) {
                 auto* dialog = qobject_cast<QFileDialog*>(shown);
                 if (!dialog)
                     return;
                 caption = dialog->windowTitle();
                 filter = dialog->nameFilters().join(QLatin1Char(';'));
                 directory = dialog->directory().absolutePath();
                 // The object name of the line edit inside Qt's own file dialog; a native system
                 // dialog would have no such child.
                 auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                 ASSERT_NE(name, nullptr);
                 name->setText(path);
                 auto* buttons = dialog->findChild<QDialogButtonBox*>();
                 ASSERT_NE(buttons, nullptr);
                 QAbstractButton* open = buttons->buttons().isEmpty() ? nullptr : buttons->buttons().constFirst();
                 // The button is found by its role and not its text, which depends on language and
                 // mode. Should none have the accept role, the first button serves.
                 for (QAbstractButton* b : buttons->buttons())
                     if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                         open = b;
                 ASSERT_NE(open, nullptr);
                 QTest::mouseClick(open, Qt::LeftButton);
             });
             w->commands()->FileOpenSolution->trigger();
             EXPECT_EQ(caption, QStringLiteral("Open Solution"));
             EXPECT_EQ(filter, QStringLiteral("Solution Files (*.kvp)"));
             EXPECT_EQ(directory, option(OptionId::projectsSolutionDirectory)->valueText());
         }},
        {"document", [](VarnelWindow* w, const QString& path) { w->openFile(Path(path)); }},
        {"link", [](VarnelWindow* w, const QString& path) { w->showURL(path); }},
        {"last solution", [](VarnelWindow* w, const QString& path) {
             // Sets the option that start-up reads and then makes the same call, without starting
             // the IDE a second time.
             option(OptionId::openProject)->setValueText(path);
             w->openLastProject();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Example example;
        // Set before the IDE is built, so the dialog starts in the example's directory; the first
        // row compares against this option.
        IdeFixture ide([&](EnvironmentSettings* s) {
            s->option(OptionId::projectsSolutionDirectory)->setValueText(QFileInfo(example.solution()).absolutePath());
        });
        ASSERT_TRUE(ide.built);
        c.open(ide.window(), example.solution());
        // Waits, as not every way has to finish within the call. The path is compared in full, so
        // another solution would not pass.
        EXPECT_TRUE(guitest::waitFor([&] { return ProjectSystem::instance()->solutionFilePath() == example.solution(); }));
        EXPECT_TRUE(ide.window()->openEditors().isEmpty()) << "a solution is not shown as text";
        EXPECT_EQ(ide.window()->debugState(), 0);
    }
}

TEST(Solutions, WithoutALastSolutionStartUpLeavesTheWindowLive)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    option(OptionId::openProject)->setValueText(QString());
    // Puts the window into a state with display and repainting off. openLastProject() has to
    // switch repainting on again even when there is nothing to open, or the window would stay
    // frozen.
    w->enableDisplay(false);
    w->setUpdatesEnabled(false);
    w->openLastProject();
    EXPECT_TRUE(w->updatesEnabled());
    EXPECT_EQ(ProjectSystem::instance()->root(), nullptr);

    // A last solution that has gone is reported and forgotten.
    option(OptionId::openProject)->setValueText(ide.scratchPath(QStringLiteral("gone.kvp")));
    QStringList seen;
    answerBoxes({QMessageBox::Ok}, &seen);
    w->openLastProject();
    // The caption alone, without a colon and text: this dialog is not a QMessageBox, so
    // answerBoxes() pressed Enter and the Ok in its list was not used.
    EXPECT_EQ(seen, QStringList{"Project load failed"});
    EXPECT_EQ(ProjectSystem::instance()->root(), nullptr);
    // Cleared, so the next start does not run into the same failure.
    EXPECT_TRUE(option(OptionId::openProject)->valueText().isEmpty());
    EXPECT_TRUE(w->updatesEnabled());
}

TEST(Solutions, DownloadPackagesOpensTheMakersPageForTheFamilyAndVersion)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    // Stands in for the browser: it writes its first argument, the address to open, to a file.
    const QString script = ide.file(QStringLiteral("browser.sh"), "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.txt\"\n");
    // $0 is the script's path, so its record lands beside it.
    ::chmod(QFile::encodeName(script).constData(), 0700);
    option(OptionId::externalWebBrowser)->setValueText(script);
    ide.window()->commands()->DownloadPackages->trigger();
    const QString written = script + QStringLiteral(".txt");
    // Waits for content and not just for the file, because the shell creates the file for the
    // redirection before printf writes to it.
    ASSERT_TRUE(guitest::waitFor([&] { return QFileInfo(written).size() > 0; }));
    // Only the end is compared, the part that depends on family and version; the rest of the
    // address may change freely.
    EXPECT_TRUE(QString::fromUtf8(apptest::readFile(written)).endsWith(QStringLiteral("/msp430_1_4")));
}

}  // namespace
