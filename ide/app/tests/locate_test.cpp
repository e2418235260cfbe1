// Locating while debugging, through the whole IDE: the file on disk for a path of the debug
// information (as it is, the search directories, the file map, the user last), the source lines the
// listings read, and, on a program stopped in the simulator, the call frames with their source,
// interleaved and disassembly views and addresses typed into the Locate Disassembly combo.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>

#include <deque>
#include <functional>

#include "buildsystem/buildsystem.h"
#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/app/testsupport/stoppedsession.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/disassemblyview.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/targetsui/debuglocatedialogs.h"
#include "objformat/addressrangemap.h"
#include "testsupport/guitest.h"

namespace {

using apptest::IdeFixture;

// The search directories kept in the settings. They are looked in after those given to
// setDebugSearchPath.
EnvironmentPropertyValue* sourcePathOption() { return EnvironmentSettings::instance()->option(OptionId::debuggerSourcePath); }

// Answers the modal dialogs as they show, in order; one beyond the answers given is noted by its
// caption and dismissed, so that a fault shows as a failure rather than a test that never ends.
class Dialogs {
public:
    using Answer = std::function<void(QWidget*)>;
    // A modal dialog blocks its caller but runs an event loop, in which this timer goes on firing.
    // That is how an answer gets in while the call under test is still waiting.
    Dialogs()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }
    // Has to be called before the action that opens the dialog; a dialog that finds the queue
    // empty counts as unexpected.
    void expect(Answer answer) { answers.push_back(std::move(answer)); }
    bool allAnswered() const { return answers.empty(); }

    QStringList captions;    // of every dialog seen
    QStringList unexpected;  // captions of those without an answer

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        // The timer fires many times while one dialog is open. Skipping the dialog handled last
        // keeps it from using up the answer meant for the next one.
        if (!w || !w->isVisible() || w == last.data())
            return;
        // Remembered before the answer runs, since the answer may enter an event loop in which
        // poll is called again.
        last = w;
        captions << w->windowTitle();
        if (answers.empty()) {
            unexpected << w->windowTitle();
            // A message box is a QDialog too, so it is tested first and answered with No if it has
            // that button; other dialogs are rejected.
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->button(QMessageBox::No))
                box->button(QMessageBox::No)->click();
            else if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            return;
        }
        // Taken off the queue before it is called: an answer can open a further dialog, and that
        // one needs the answer behind it.
        Answer answer = std::move(answers.front());
        answers.pop_front();
        answer(w);
    }

    QTimer timer;
    std::deque<Answer> answers;
    // A QPointer becomes null when the dialog is deleted, so a later dialog at the same address is
    // not taken for the one already handled.
    QPointer<QWidget> last;
};

// Builds an answer that enters the path and accepts, or cancels if the path is empty. directory
// and preset, where given, receive what the dialog proposed before anything was typed.
Dialogs::Answer chooseFile(const QString& path, QString* directory = nullptr, QString* preset = nullptr)
{
    // Captured by value because the answer runs after this function has returned. The two pointers
    // are copied as pointers, so what they point to has to live until the dialog has been
    // answered.
    return [=](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        // This is the object name of the name field in Qt's own file dialog, so the lookup relies
        // on the non-native dialog being used.
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (directory)
            *directory = d->directory().absolutePath();
        if (preset)
            *preset = name->text();
        if (path.isEmpty()) {
            d->reject();
            return;
        }
        name->setText(path);
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    };
}

// Builds an answer that clicks one button of a message box and fails if the box does not offer it.
// The text is copied before the click, which closes the box.
Dialogs::Answer press(QMessageBox::StandardButton button, QString* text = nullptr)
{
    return [=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        if (text)
            *text = box->text();
        ASSERT_NE(box->button(button), nullptr);
        box->button(button)->click();
    };
}

// Each case sets the session's directories, the option and the map together and expects one file,
// or none, without a question to the user.
TEST(Locate, SourceFilesAreFoundBeforeTheMapIsAsked)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    const QString a = ide.scratchPath(QStringLiteral("a")), b = ide.scratchPath(QStringLiteral("b"));
    const QString exists = ide.file(QStringLiteral("here/exists.s43"), "x\n");
    const QString nested = ide.file(QStringLiteral("a/src/nested.s43"), "x\n");
    // A second nested.s43 right inside a. A search by name alone would find this one, while the
    // recorded src/nested.s43 has to lead to a/src.
    ide.file(QStringLiteral("a/nested.s43"), "x\n");
    const QString byName = ide.file(QStringLiteral("b/byname.s43"), "x\n");
    const QString global = ide.file(QStringLiteral("b/global.s43"), "x\n");
    const QString mapped = ide.file(QStringLiteral("moved/mapped.s43"), "x\n");
    const QString macro = ide.file(QStringLiteral("a/m/macro.s43"), "x\n");
    // With this macro the directory $(LocateTestDir)/m stands for a/m, where macro.s43 lies.
    macroExpander.setMacro(QStringLiteral("LocateTestDir"), a);
    const QString code = ide.file(QStringLiteral("proj/src/code.s43"), "x\n");
    // The solution lists this file as src/absent.s43, but it is written under b alone. The
    // project's own path therefore leads nowhere and the search has to go on.
    const QString absent = ide.file(QStringLiteral("b/absent.s43"), "x\n");
    // The project directory is proj, so the file the project calls src/code.s43 is
    // proj/src/code.s43 on disk.
    ASSERT_TRUE(w->loadSolution(ide.file(QStringLiteral("locate.kvp"),
                                         "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Locate\" version=\"1\">\n"
                                         " <project Name=\"Proj\">\n"
                                         "  <configuration Name=\"Common\" project_directory=\"proj\"/>\n"
                                         "  <file Name=\"code.s43\" file_name=\"src/code.s43\"/>\n"
                                         "  <file Name=\"absent.s43\" file_name=\"src/absent.s43\"/>\n"
                                         " </project>\n</solution>\n")));
    // The map is a flat list of pairs, recorded path then local path, and an empty local path
    // means the file is ignored. An empty expected path stands for a file that is not found.
    struct Case {
        const char* what;
        QString debugPath;
        QStringList searchPath;
        QStringList option;
        QStringList map;
        QString expected;
    } const cases[] = {
        {"a path that exists wins over the map and the search path", exists, {b}, {}, {exists, mapped}, exists},
        {"the recorded relative path on a search directory wins over the name", QStringLiteral("src/nested.s43"), {a},
         {}, {}, nested},
        {"the name on a later search directory", QStringLiteral("/old/tree/byname.s43"), {a, b}, {}, {}, byName},
        {"the option's directories after the session's", QStringLiteral("/old/global.s43"), {a}, {b}, {}, global},
        {"an ignored file found on the search path", QStringLiteral("/old/byname.s43"), {b}, {},
         {QStringLiteral("/old/byname.s43"), QString()}, byName},
        {"an ignored file elsewhere", QStringLiteral("/old/none.s43"), {a}, {b}, {QStringLiteral("/old/none.s43"), QString()},
         QString()},
        {"the map's file", QStringLiteral("/old/mapped.s43"), {a}, {}, {QStringLiteral("/old/mapped.s43"), mapped}, mapped},
        {"a file of the solution by its path as the project writes it", QStringLiteral("src/code.s43"), {b}, {}, {},
         code},
        {"a file of the solution missing on disk is looked for further", QStringLiteral("src/absent.s43"), {b}, {}, {},
         absent},
        {"a search directory's macros expanded", QStringLiteral("/old/macro.s43"), {QStringLiteral("$(LocateTestDir)/m")},
         {}, {}, macro},
    };
    Dialogs dialogs;
    // All three sources are written anew for every case, so nothing set for one row helps another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->setDebugSearchPath(c.searchPath);
        sourcePathOption()->setValue(c.option);
        w->setDebugSearchFileMap(c.map);
        EXPECT_EQ(w->locateSourceFile(FilePath(c.debugPath)).nativePath(), c.expected);
    }
    // Covers the ignored file as well: it yields no path, but it must not lead to a question
    // either.
    EXPECT_EQ(dialogs.unexpected, QStringList());
}

TEST(Locate, TheFileMapPropertyIsReadInPairs)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    // written is the flat list as it is set and read the list that comes back, which can differ in
    // order and length.
    struct Case {
        QStringList written;
        QStringList read;
    } const cases[] = {
        {{"/s/b.c", "/d/b.c", "/s/a.c", ""}, {"/s/a.c", "", "/s/b.c", "/d/b.c"}},  // by from-path
        {{"/s/a.c", "/d/a.c", "/s/left.c"}, {"/s/a.c", "/d/a.c"}},                  // an odd text dropped
        {{"/s/a.c", "/d/1.c", "/s/a.c", "/d/2.c"}, {"/s/a.c", "/d/2.c"}},            // the later pair wins
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.join(QLatin1Char(',')).toStdString());
        // Goes through the property name, so the conversion between the flat list and the map is
        // checked in both directions.
        w->setProperty("debugSearchFileMap", c.written);
        EXPECT_EQ(w->property("debugSearchFileMap").toStringList(), c.read);
    }
    // The directories come back as they were written: $(Dir) stays a macro, since expansion
    // belongs to the search and not to the storing.
    w->setProperty("debugSearchPath", QStringList{"/x", "$(Dir)/y"});
    EXPECT_EQ(w->debugSearchPath(), (QStringList{"/x", "$(Dir)/y"}));
}

TEST(Locate, TheUserIsAskedLastAndYesToAllHoldsUntilTheSessionEnds)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    const QString chosen = ide.file(QStringLiteral("found/first.s43"), "x\n");
    // Sets the folder in which the file dialog opens; chooseFile reports it back through
    // directory.
    w->setProperty("fileDialogInitialDirectory", ide.scratchPath(QStringLiteral("found")));
    Dialogs dialogs;
    QString directory, preset, question;

    // Chosen in the dialog: mapped, and not asked again.
    dialogs.expect(chooseFile(chosen, &directory, &preset));
    EXPECT_EQ(w->locateSourceFile(FilePath("/build/first.s43")).nativePath(), chosen);
    EXPECT_EQ(dialogs.captions, QStringList{"Locate first.s43"});
    EXPECT_EQ(directory, ide.scratchPath(QStringLiteral("found")));
    EXPECT_EQ(preset, QStringLiteral("first.s43"));
    // No answer is queued for this second look. A dialog would end up among the unexpected ones,
    // so the path has to come from the map entry the first choice made.
    EXPECT_EQ(w->locateSourceFile(FilePath("/build/first.s43")).nativePath(), chosen);
    EXPECT_EQ(w->debugSearchFileMap(), (QStringList{"/build/first.s43", chosen}));

    // Cancelled, then No: nothing recorded, so the next look asks again; Yes: ignored from then on.
    struct Step {
        QMessageBox::StandardButton answer;
        bool recorded;
    } const steps[] = {{QMessageBox::No, false}, {QMessageBox::Yes, true}};
    for (const Step& s : steps) {
        dialogs.captions.clear();
        // Two dialogs follow each other, so two answers are queued in that order: the file dialog
        // is cancelled, then the question is pressed.
        dialogs.expect(chooseFile(QString()));
        dialogs.expect(press(s.answer, &question));
        EXPECT_TRUE(w->locateSourceFile(FilePath("/build/second.s43")).isEmpty());
        EXPECT_EQ(dialogs.captions, (QStringList{"Locate second.s43", "Debug"}));
        EXPECT_EQ(question, QStringLiteral("Ignore /build/second.s43 in future?"));
        // No leaves the map alone, which is why the second pass gets asked about the same file
        // again. Yes adds the entry.
        EXPECT_EQ(w->debugSearchFileMap().contains(QStringLiteral("/build/second.s43")), s.recorded);
    }
    dialogs.captions.clear();
    EXPECT_TRUE(w->locateSourceFile(FilePath("/build/second.s43")).isEmpty());
    EXPECT_EQ(dialogs.captions, QStringList());

    // Yes to all: no further dialog for any file until the debug session ends.
    dialogs.expect(chooseFile(QString()));
    dialogs.expect(press(QMessageBox::YesToAll));
    EXPECT_TRUE(w->locateSourceFile(FilePath("/build/third.s43")).isEmpty());
    dialogs.captions.clear();
    // Nothing is queued for this file. The earlier Yes to all answers in its place and also
    // records the file as ignored.
    EXPECT_TRUE(w->locateSourceFile(FilePath("/build/fourth.s43")).isEmpty());
    EXPECT_EQ(dialogs.captions, QStringList());
    EXPECT_TRUE(w->debugSearchFileMap().contains(QStringLiteral("/build/fourth.s43")));
    // Emits the signal for the end of a session without running one. The next unknown file then
    // has to be asked about again.
    Q_EMIT w->stoppingDebugger();
    dialogs.expect(chooseFile(QString()));
    dialogs.expect(press(QMessageBox::No));
    EXPECT_TRUE(w->locateSourceFile(FilePath("/build/fifth.s43")).isEmpty());
    // The captions were last cleared before the fourth file, which opened no dialog, so these two
    // belong to the fifth.
    EXPECT_EQ(dialogs.captions, (QStringList{"Locate fifth.s43", "Debug"}));
    EXPECT_TRUE(dialogs.allAnswered());
    EXPECT_EQ(dialogs.unexpected, QStringList());
}

TEST(Locate, SourceLinesComeFromTheLocatedFileUntilABuildResetsThem)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    const QString lf = ide.file(QStringLiteral("src/lf.s43"), "one\ntwo\nthree\n");
    ide.file(QStringLiteral("src/crlf.s43"), "one\r\ntwo\r\n\r\nfour");
    ide.file(QStringLiteral("src/cr.s43"), "one\rtwo\r");
    // The byte e9 before a newline is not valid UTF-8; the line has to come out as Latin-1 text,
    // with an e acute.
    ide.file(QStringLiteral("src/latin1.s43"), "caf\xe9\n");
    w->setDebugSearchPath({ide.scratchPath(QStringLiteral("src"))});
    struct Case {
        const char* debugPath;
        int line;
        const char* text;
    } const cases[] = {
        {"/old/lf.s43", 1, "one"},   {"/old/lf.s43", 3, "three"}, {"/old/lf.s43", 4, ""},
        {"/old/lf.s43", 0, ""},      {"/old/crlf.s43", 2, "two"}, {"/old/crlf.s43", 3, ""},
        {"/old/crlf.s43", 4, "four"}, {"/old/cr.s43", 2, "two"},  {"/old/cr.s43", 3, ""},
        {"/old/latin1.s43", 1, "caf\u00e9"}, {"/old/lf.s43", 2, "two"},
    };
    Dialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.debugPath) + ':' + std::to_string(c.line));
        EXPECT_EQ(w->sourceLine(FilePath(c.debugPath), c.line), QString::fromUtf8(c.text));
    }

    // The text stays as read until a build resets the cache.
    apptest::writeFile(lf, "ONE\n");
    EXPECT_EQ(w->sourceLine(FilePath("/old/lf.s43"), 1), QStringLiteral("one"));
    w->resetSourceLineCache();
    EXPECT_EQ(w->sourceLine(FilePath("/old/lf.s43"), 1), QStringLiteral("ONE"));
    // The rewritten file has one line. A leftover "two" here would mean that old and new text had
    // been mixed.
    EXPECT_EQ(w->sourceLine(FilePath("/old/lf.s43"), 2), QString());

    // More files than are kept: each still reads its own lines.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 12; ++i) {
            const QString name = QStringLiteral("many%1.s43").arg(i);
            if (round == 0)
                ide.file(QStringLiteral("src/") + name, QStringLiteral("first %1\nsecond %1\n").arg(i).toUtf8());
            // The first round writes and reads twelve files, the second just reads them. A file
            // dropped from the cache in between has to be read again and give its own number, not
            // a neighbour's.
            EXPECT_EQ(w->sourceLine(FilePath(QStringLiteral("/old/") + name), 2), QStringLiteral("second %1").arg(i));
        }

    // A missing file is asked for once, not at every line.
    dialogs.expect(chooseFile(QString()));
    // No puts nothing in the map, so the single pair of dialogs for three lines shows that the
    // failed look itself is remembered.
    dialogs.expect(press(QMessageBox::No));
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(w->sourceLine(FilePath("/old/missing.s43"), line), QString());
    EXPECT_EQ(dialogs.captions, (QStringList{"Locate missing.s43", "Debug"}));
    // A new search path is looked in.
    ide.file(QStringLiteral("later/missing.s43"), "found\n");
    // A changed search path has to discard that remembered failure, or the file would stay not
    // found although it can now be reached.
    w->setDebugSearchPath({ide.scratchPath(QStringLiteral("later"))});
    EXPECT_EQ(w->sourceLine(FilePath("/old/missing.s43"), 1), QStringLiteral("found"));
    EXPECT_EQ(dialogs.unexpected, QStringList());
}

TEST(Locate, TheSearchPathDialogEditsTheOptionThePathAndTheMap)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    // Rejects first and accepts second, with all three settings written again at the start of each
    // pass.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        sourcePathOption()->setValue(QStringList{"/global"});
        w->setDebugSearchPath({"/session"});
        w->setDebugSearchFileMap({"/from.c", "/to.c"});
        Dialogs dialogs;
        QStringList global, session, map;
        // Captures by reference, which works because the dialog is answered before the pass ends
        // and its variables go away.
        dialogs.expect([&](QWidget* shown) {
            auto* d = qobject_cast<DebugSearchPathDialog*>(shown);
            ASSERT_NE(d, nullptr);
            global = d->searchPaths();
            session = d->sessionSearchPaths();
            map = QStringList{d->fileMap().firstKey().nativePath(), d->fileMap().first().nativePath()};
            // The one change made inside the dialog. Accepting has to empty the window's map and
            // rejecting has to leave the pair in place; the two path lists were not touched and
            // stay equal either way.
            d->mapEditor()->deleteAllMappings();
            QMetaObject::invokeMethod(d, accept ? "accept" : "reject");
        });
        // The command reaches the window through the focus widget's chain, once the window has it.
        if (!accept)
            ide.commands()->DebugEditFileSearchPaths->trigger();
        else
            w->debugEditSearchPaths();
        // Checked before the values, because they are filled in by the answer and would be empty
        // had no dialog shown.
        ASSERT_TRUE(dialogs.allAnswered());
        EXPECT_EQ(global, QStringList{"/global"});
        EXPECT_EQ(session, QStringList{"/session"});
        EXPECT_EQ(map, (QStringList{"/from.c", "/to.c"}));
        EXPECT_EQ(w->debugSearchFileMap(), accept ? QStringList() : (QStringList{"/from.c", "/to.c"}));
        EXPECT_EQ(sourcePathOption()->stringListValue(), QStringList{"/global"});
        EXPECT_EQ(w->debugSearchPath(), QStringList{"/session"});
    }
}

// A load file's disassembly as its view lists it: one line of four lines per two-byte instruction from
// 0x4000.
class StaticDisassembly : public DisassemblyCodeEdit2 {
public:
    // Builds the listing and its address map side by side, so a lookup by address needs neither a
    // real load file nor a disassembler.
    StaticDisassembly(QWidget* parent, const Path& file) : DisassemblyCodeEdit2(parent, file)
    {
        QStringList lines;
        auto map = std::make_unique<AddressRangeMap>();
        for (int i = 0; i < 40; ++i) {
            lines << QStringLiteral("%1 NOP").arg(0x4000 + 2 * i, 4, 16) << QString() << QString() << QString();
            map->add(uint32_t(4 * i + 1), uint32_t(0x4000 + 2 * i), 2);
        }
        setLines(lines);
        setAddressMap(std::move(map));
        setWindowTitle(QFileInfo(file.nativePath()).fileName());
    }
};

TEST(Locate, WhileIdleAnAddressGoesToTheActiveExecutablesDisassembly)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    // The same steps for two project types. With a library the address has no executable to go to,
    // so the view must stay as it was.
    for (const char* type : {"Library", "Executable"}) {
        SCOPED_TRACE(type);
        const QByteArray solution =
            QByteArray("<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Locate\" version=\"1\">\n"
                       " <configuration Name=\"Debug\"/>\n <project Name=\"Proj\">\n"
                       "  <configuration Name=\"Common\" project_directory=\"proj\" project_type=\"") +
            type + "\"/>\n </project>\n</solution>\n";
        ASSERT_TRUE(w->loadSolution(ide.file(QStringLiteral("%1.kvp").arg(QLatin1String(type)), solution)));
        ProjectElement* project = w->activeProjectElement();
        ASSERT_NE(project, nullptr);
        // The view has to carry the path of the project's output file, as that is how an address
        // is matched to an open disassembly.
        const QString output = BuildSystem::instance()->outputFile(project, w->buildConfiguration(), true);
        ASSERT_FALSE(output.isEmpty());
        auto* view = new StaticDisassembly(w, Path(output));
        w->addWindow(view);
        w->locateDisassembly(QStringLiteral("0x4010"));
        EXPECT_EQ(view->caretPosition().line, type == std::string("Executable") ? 32 : 0);
        // Removed before the next pass loads its own solution and adds its own view.
        delete view;
    }
}

// ---- On a program stopped in the simulator

// The whole IDE with the program stopped in inner.
class LocateSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ide.built);
        session = std::make_unique<apptest::StoppedSession>(ide.window());
        // Compared with an empty string instead of tested as a flag, so that a failed start prints
        // its reason.
        ASSERT_EQ(session->failure, QString());
    }
    void TearDown() override
    {
        // The session is ended while the main window still exists; the dialogs are checked
        // afterwards, so one that shows while it ends is noted too.
        session.reset();
        EXPECT_EQ(unasked.unexpected, QStringList());
    }

    // Members are initialised in the order they are declared, and w takes its window from ide, so
    // ide has to stand first.
    IdeFixture ide;
    Dialogs unasked;  // none is expected: a source asked for would show here
    std::unique_ptr<apptest::StoppedSession> session;
    VarnelWindow* w = ide.window();
};

// Null if the active document is of another type, so one check covers both that the view exists
// and that it is in front.
template <class View>
View* activeView(VarnelWindow* w)
{
    return qobject_cast<View*>(w->activeDocumentWindow());
}

TEST_F(LocateSession, FramesAreSelectedWithTheComboAndTheirSourceShown)
{
    apptest::StoppedSession& s = *session;
    const int count = s.session.debugger->frameCount();
    // With one frame the Up and Down commands would have nowhere to go.
    ASSERT_GE(count, 2);
    QSignalSpy invalidated(w, &VarnelWindow::invalidateDisplayWindows);

    // The combo lists the outermost frame first, so an index i in it means frame count - i - 1.
    // With three frames the steps lead to frames 0, 1, 0, 2 and 1.
    struct Case {
        std::function<void()> act;
        int frame;
    } const cases[] = {
        {[&] { w->selectCallFrame(0); }, 0},
        {[&] { ide.commands()->DebugFrameUp->trigger(); }, 1},
        {[&] { w->callFrameSelected(count - 1); }, 0},
        {[&] { w->callFrameSelected(0); }, count - 1},
        {[&] { ide.commands()->DebugFrameDown->trigger(); }, count - 2},
    };
    for (const Case& c : cases) {
        c.act();
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(w->selectedFrameIndex(), c.frame);
        EXPECT_EQ(w->currentFrame(), s.session.debugger->frameAt(c.frame));
        ASSERT_EQ(s.combo()->count(), count);
        EXPECT_EQ(s.combo()->currentIndex(), count - c.frame - 1);
        EXPECT_EQ(s.combo()->currentText(), s.calls()->list()->topLevelItem(count - c.frame - 1)->text(0));
        // Up leads towards the callers and is off at the outermost frame; Down is off at frame 0.
        EXPECT_EQ(ide.commands()->DebugFrameUp->isEnabled(), c.frame + 1 < count);
        EXPECT_EQ(ide.commands()->DebugFrameDown->isEnabled(), c.frame > 0);
        QString file;
        const int line = s.lineOf(c.frame, SymbolicDebuggerInterface::Source, &file);
        if (line <= 0)
            continue;  // the outermost frame may have no line; the disassembly shows it
        auto* editor = activeView<VarnelCodeEdit>(w);
        ASSERT_NE(editor, nullptr);
        // The editor keeps the file's own path, whatever name the line information gives it.
        EXPECT_EQ(editor->path(), w->findSourceFile(FilePath(file)));
        EXPECT_TRUE(QFileInfo(editor->path().nativePath()).isAbsolute()) << editor->path().nativePath().toStdString();
        // Line information counts from 1 and the editor's lines from 0.
        EXPECT_EQ(editor->highlightedLine(), line - 1);
        EXPECT_EQ(editor->caretPosition().line, line - 1);
    }
    // One signal for each selection, including those made through the commands and the combo.
    EXPECT_EQ(invalidated.count(), int(std::size(cases)));

    // No frame, or no frames at all: the combo and the call stack empty.
    for (bool withFrames : {true, false}) {
        SCOPED_TRACE(withFrames);
        w->selectCallFrame(0);
        // Takes the debugger away from the host, so the second pass asks for a frame that exists
        // by number but has no debugger behind it.
        if (!withFrames)
            s.host->object = nullptr;
        w->selectCallFrame(withFrames ? -1 : 0);
        EXPECT_EQ(s.combo()->count(), 0);
        EXPECT_EQ(s.calls()->list()->topLevelItemCount(), 0);
        EXPECT_EQ(w->currentFrame(), nullptr);
        EXPECT_FALSE(ide.commands()->DebugFrameUp->isEnabled());
        // In the second pass this runs without a debugger and has to cope with that. The call
        // after the object is put back fills the list again.
        s.calls()->updateFrames();
        s.host->object = s.session.debugger.get();
        s.calls()->updateFrames();
    }
}

TEST_F(LocateSession, TheDebugModeChoosesTheViewAndTheDisassemblyIsTheFallback)
{
    apptest::StoppedSession& s = *session;
    Actions* a = ide.commands();
    const unsigned pc = s.session.debugger->frameAt(0)->registers->pc();

    // Interleaved: one view of the file, made once, at the frame's line of the listing.
    a->DebugInterleavedMode->setChecked(true);
    // The second round has to find the view the first one made; a further view would raise the
    // count at the end of the loop.
    for (int round = 0; round < 2; ++round) {
        w->selectCallFrame(0);
        auto* view = activeView<IntermixedCodeEdit>(w);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), QStringLiteral("main.s43 [interleaved]"));
        EXPECT_EQ(view->highlightedLine(), s.lineOf(0, SymbolicDebuggerInterface::Interleaved) - 1);
        EXPECT_EQ(w->findChildren<IntermixedCodeEdit*>().size(), 1);
    }

    // Assembly: the one disassembly view, its caret on the program counter.
    a->DebugAssemblyMode->setChecked(true);
    w->selectCallFrame(0);
    auto* disassembly = activeView<DisassemblyCodeEdit>(w);
    ASSERT_NE(disassembly, nullptr);
    EXPECT_EQ(disassembly->windowTitle(), QStringLiteral("disassembly"));
    // Translates the caret's line back into an address, so the check does not depend on where in
    // the listing the instruction stands.
    EXPECT_EQ(disassembly->lineAddress(disassembly->caretPosition().line), int(pc));

    // Source mode with the source gone: the same disassembly view shows the frame.
    a->DebugSourceMode->setChecked(true);
    QString file;
    s.lineOf(0, SymbolicDebuggerInterface::Source, &file);
    const QString source = s.session.directoryPath() + QLatin1Char('/') + file;
    // With the file renamed, the map entry without a local path marks it as ignored, so the user
    // is not asked. Open editors are deleted as well, since one of them could still show the
    // source.
    ASSERT_TRUE(QFile::rename(source, source + QStringLiteral(".gone")));
    w->setDebugSearchFileMap({file, QString()});
    for (VarnelCodeEdit* e : w->codeEditors())
        if (e->workspaceId() == 0)
            delete e;
    w->selectCallFrame(0);
    EXPECT_EQ(activeView<DisassemblyCodeEdit>(w), disassembly);
    EXPECT_EQ(w->findChildren<DisassemblyCodeEdit*>().size(), 1);

    // Nothing shows a frame the debugger cannot place.
    Dialogs& dialogs = unasked;
    dialogs.captions.clear();
    QString text;
    // Here a message is expected, so the answer is queued with the fixture's own Dialogs object;
    // otherwise TearDown would report it.
    dialogs.expect(press(QMessageBox::Ok, &text));
    DebugFrame nowhere(nullptr, true);
    w->locateEditor(&nowhere);
    EXPECT_EQ(dialogs.captions, QStringList{"Debug"});
    EXPECT_EQ(text, QStringLiteral("Can't locate to instruction"));
}

TEST_F(LocateSession, AnAddressTypedInAnyBaseLocatesTheDisassembly)
{
    apptest::StoppedSession& s = *session;
    const unsigned main = s.session.symbol(QStringLiteral("main"));
    ASSERT_NE(main, 0u);
    const unsigned twice = s.session.symbol(QStringLiteral("twice"));
    // The same kind of number in four notations. 0x4010, for example, could be typed as 0x4010,
    // 0X4010, 040020 or 16400; a leading zero alone means octal.
    struct Case {
        QString text;
        unsigned address;
    } const cases[] = {
        {QStringLiteral("0x%1").arg(main, 0, 16), main},
        {QStringLiteral("0%1").arg(twice, 0, 8), twice},
        {QString::number(main), main},
        {QStringLiteral("0X%1").arg(twice, 0, 16).toUpper(), twice},
    };
    // Marks the execution line first, so the loop can tell a moved caret from a moved highlight.
    w->selectCallFrame(0);
    const unsigned pc = s.session.debugger->frameAt(0)->registers->pc();
    QComboBox* combo = w->findChild<QComboBox*>(QStringLiteral("DebugDisassemblyLocateComboBox"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        combo->setEditText(c.text);
        // Setting the text from code does not emit textActivated, so the signal that follows a
        // user's Enter is emitted by hand.
        Q_EMIT combo->textActivated(c.text);
        auto* view = activeView<DisassemblyCodeEdit>(w);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->lineAddress(view->caretPosition().line), int(c.address));
        // The caret moves; the execution line stays marked.
        EXPECT_EQ(view->lineAddress(view->highlightedLine()), int(pc));
    }
    // A symbol of this name exists in the program, yet the text is refused: the field takes
    // numbers, and the refusal appears in the status bar instead of in a dialog.
    w->locateDisassembly(QStringLiteral("main"));
    auto* bar = qobject_cast<VarnelStatusBar*>(w->statusBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->messageKind(), VarnelStatusBar::Error);
    EXPECT_EQ(bar->messageText(), QStringLiteral("Not an address: main"));
}

}  // namespace
