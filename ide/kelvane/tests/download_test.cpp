// From a debug command to a running program, on the example solution built with the tool chain and
// the simulator: download, verification and its dialogs, load avoidance, the processor and build
// questions, the load file with its addresses, and the load-file kinds as documents.
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include "core/base/hexception.h"
#include "core/qt/macroexpander.h"
#include "core/widgets/messagebox.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/kelvane/loadfilefiletype.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/loadfiles/loadfileviews.h"
#include "ide/projectui/memorymapedit.h"
#include "ide/targetsui/targetwindow.h"
#include "ide/targetsui/verifydiffview.h"
#include "objformat/loadfile/loadfile.h"
#include "project/projectsystem.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetmemory.h"
#include "testsupport/guitest.h"
#include "testsupport/targetsui_doubles.h"

namespace {

// The simulator with what a test takes away: verification, or a download that holds.
class Simulator : public MSP430Monitor {
public:
    // The mask is applied at each call, so a change of dropped shows at the next query. With
    // dropped at 0 the simulator's own capabilities come through whole; with 0x08 that one bit is
    // cleared.
    int capabilities() const override { return MSP430Monitor::capabilities() & ~dropped; }
    // Spoils the byte after the real download, which would otherwise write over it again. The
    // complement differs from the byte in every bit (0x43 becomes 0xBC), so a verification that
    // reads this address must find a mismatch.
    void download(LoadFileInterface* file, const char* name, bool checkFit) override
    {
        MSP430Monitor::download(file, name, checkFit);
        if (spoilAt)
            memory()->writeUint8(*spoilAt, uint8_t(~memory()->readUint8(*spoilAt)));
    }

    // Capability bits to hide; set before connectTargetInterface(), so that the window meets the
    // target already without them.
    int dropped = 0;
    // Address of the byte to invert after each download; empty leaves downloads alone, and address
    // 0 stays usable as a real one.
    std::optional<uint32_t> spoilAt;
};

// A board that takes no processor the project names.
class OtherBoard : public BoardTarget {
public:
    OtherBoard() : BoardTarget(QStringLiteral("Other board")) {}
    // Refuses whatever name it is given, so the processor question comes up for any project that
    // names a device.
    bool matchesDevice(const QString&) const override { return false; }
    void connectTarget() override
    {
        // The question about the wrong processor quotes this name as the one found on the target,
        // which lets a test tell it from the project's MSP430F449.
        deviceId = QStringLiteral("MSP430F149");
        BoardTarget::connectTarget();
    }
};

// Gives each test its own temporary copy of the built example, a window on it, and a Targets
// window holding just this simulator. SetUp() does not connect it: a test connects the target it
// wants, usually sets the breakpoint, and then drives starts through startAndStop().
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string failure;
        // The factory keeps the window's pointer while the fixture is being made, so window is set
        // before ideOnBuiltExample() returns. When the fixture cannot be made, failure carries the
        // reason into the assertion.
        ide = apptest::ideOnBuiltExample(dir.path(), [this] { return window = new MSP430KelvaneWindow; }, &failure);
        ASSERT_NE(ide, nullptr) << failure;
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        targets = qobject_cast<TargetWindow*>(GuiRegistry::find(QStringLiteral("TargetsWindow")));
        ASSERT_NE(targets, nullptr);
        // Removes the targets the window came with, so that what a test finds there is what it
        // added itself.
        targets->objectTree()->clear();
        sim = new Simulator;
        sim->setObjectName(QStringLiteral("MSP430 Core Simulator"));
        ASSERT_TRUE(targets->objectTree()->addObject(sim));
        project = window->activeProjectElement();
        ASSERT_NE(project, nullptr);
        program = dir.path() + QStringLiteral("/counter/Debug/Counter.kvx");
        ASSERT_TRUE(QFileInfo::exists(program));
        // Records the title of every log group the simulator opens. This is how the tests see
        // whether a download or a verification took place, without looking into the window.
        QObject::connect(sim, &TargetInterface::beginGroup, [this](const QString& title, int) { groups << title; });
    }
    // Runs even when an assertion in SetUp() failed, hence the checks for a null window. The
    // session ends first, while its target is still connected; then the target goes.
    void TearDown() override
    {
        // States 2 (running) and 3 (stopped) are a live session; 0 is idle and 1 is building, with
        // no session to end.
        if (window && window->debugState() >= 2)
            window->debugStopClicked();
        if (window)
            window->connectTargetInterface(nullptr, false);
    }
    void setOption(OptionId id, const char* value) { option(id)->setValueText(QLatin1String(value)); }
    // Writes to the project's "Common" configuration. The tests pass a null string to go back to
    // having no value.
    void setProjectValue(const char* key, const QString& value)
    {
        ProjectSystem::setConfigurationValue(project, QLatin1String(key), QStringLiteral("Common"), value);
    }
    // Finds the line by its text, so the example may gain or lose lines above it, but the spacing
    // inside the instruction must match exactly. It toggles, so a test calls it once: a second
    // call would take the breakpoint away.
    void breakInTheLoop()
    {
        const QString main = dir.path() + QStringLiteral("/counter/main.s43");
        const QList<QByteArray> lines = apptest::readFile(main).split('\n');
        // The index counts from 0 and the breakpoint's line from 1, hence i + 1.
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains("ADD     R12, &TOTAL"))
                BreakpointWindow::instance()->toggleBreakpoint(Path(main), i + 1, 0);
    }
    // Keeps events running for up to ten seconds until the session is stopped (state 3). Without a
    // breakpoint in the loop the program would run on and this would return false.
    bool stops() { return QTest::qWaitFor([this] { return window->debugState() == 3; }, 10000); }
    // A start that stops at the breakpoint; the target's log groups it opened, from "Downloading".
    QStringList startAndStop(bool reset = true, bool download = true)
    {
        // Drops the groups of earlier starts, so the result speaks for this start alone.
        groups.clear();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(window->startDebugging(project, reset, download));
        EXPECT_TRUE(stops());
        // Copied before the stop, so that groups opened while the session ends are not counted as
        // part of the start.
        const QStringList opened = groups;
        window->debugStopClicked();
        return opened;
    }
    // Compares the beginning of a title only, as the rest may vary. The parameter hides the member
    // of the same name, so a list kept from an earlier start can be examined too.
    static bool has(const QStringList& groups, const char* start)
    {
        for (const QString& g : groups)
            if (g.startsWith(QLatin1String(start)))
                return true;
        return false;
    }
    QStringList targetLogLines() const
    {
        QStringList out;
        auto* log = qobject_cast<BuildLog*>(window->targetLog());
        // The iterator walks nested items as well as the top level, so lines inside a group are
        // found.
        for (QTreeWidgetItemIterator it(log->listView()); *it; ++it)
            out << (*it)->text(0);
        return out;
    }
    // Answers the next message box with the button; its caption and text are kept.
    void answer(int button)
    {
        // Must be called before the code that opens the box, since that code does not return until
        // the box is closed. The button is captured by value because the handler runs after
        // answer() has returned.
        guitest::whenModal([this, button](QWidget* w) {
            if (auto* box = qobject_cast<VarnelMessageBox*>(w)) {
                asked << box->windowTitle() + QStringLiteral(": ") + box->text();
                // Ends the box with the button as its result, as if the user had pressed it.
                box->done(button);
            }
        });
    }
    // Turns an HException into its message and gives an empty string when none came, so a table of
    // cases can use "" for success. Other exceptions pass through and fail the test.
    std::string thrown(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const HException& e) {
            return e.message;
        }
        return {};
    }
    // The first section's address of the program's load file.
    uint32_t firstAddress()
    {
        // The type is given outright, so a project value for the load file's type has no say here.
        LoadFileInterface* file = window->openLoadFile(program, QStringLiteral("kvx"), project);
        return file->sections().first().front()->address();
    }

    // Declared before ide and therefore destroyed after it: the window is gone before the
    // directory with its files is removed.
    QTemporaryDir dir;
    KelvaneWindow* window = nullptr;
    std::unique_ptr<apptest::IdeFixture> ide;
    TargetWindow* targets = nullptr;
    Simulator* sim = nullptr;
    ProjectElement* project = nullptr;
    QString program;
    // Titles of the log groups in the order they were opened, since startAndStop() last cleared
    // them.
    QStringList groups;
    // Answered message boxes as "caption: text"; tests clear it between steps to count the
    // questions of one step.
    QStringList asked;
};

TEST_F(DownloadTest, AStartDownloadsVerifiesAndRunsAndLoadAvoidanceSkipsAnUnchangedProgram)
{
    setOption(OptionId::targetEnableLoadAvoidance, "Yes");
    // A touched program is relinked without a question.
    setOption(OptionId::buildBuildBeforeDebug, "Yes");
    window->connectTargetInterface(sim, true);
    breakInTheLoop();
    int used = 0;
    // Counts the load files the window takes into use; a signal with a null file does not count.
    QObject::connect(window, &KelvaneWindow::usingLoadFile, [&](LoadFileInterface* file) { used += file != nullptr; });
    const QStringList first = startAndStop();
    EXPECT_TRUE(has(first, "Downloading")) << first.join('|').toStdString();
    EXPECT_TRUE(has(first, "Verifying"));
    bool completed = false;
    for (const QString& line : targetLogLines())
        completed |= line.contains(QStringLiteral(" completed in "));
    EXPECT_TRUE(completed) << targetLogLines().join('|').toStdString();
    EXPECT_EQ(used, 1);
    const uint32_t entry = window->startAddress();
    EXPECT_NE(entry, 0u);

    // Unchanged: nothing downloaded, yet loaded and run from the entry to the breakpoint.
    const QStringList second = startAndStop();
    EXPECT_FALSE(has(second, "Downloading"));
    EXPECT_EQ(window->startAddress(), entry);
    // The second start skipped the download but still took the load file into use, so the count
    // rises from 1 to 2.
    EXPECT_EQ(used, 2);

    // Reset And Debug never downloads and keeps the record.
    EXPECT_FALSE(has(startAndStop(true, false), "Downloading"));
    EXPECT_FALSE(has(startAndStop(), "Downloading"));

    // A newer program, or a new connection, downloads again.
    QFile kvx(program);
    // The file has to be open for its time to be set. Its contents stay as they are, so the new
    // time alone must bring the download back.
    ASSERT_TRUE(kvx.open(QIODevice::ReadWrite));
    // Five seconds ahead makes the time later than the recorded one even where the file system
    // keeps coarse times.
    ASSERT_TRUE(kvx.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    kvx.close();
    EXPECT_TRUE(has(startAndStop(), "Downloading"));
    // The download just made is recorded in its turn, so the next start is spared again.
    EXPECT_FALSE(has(startAndStop(), "Downloading"));
    // Connecting the same simulator again is enough to drop the record, although the program has
    // not changed.
    window->connectTargetInterface(sim, true);
    EXPECT_TRUE(has(startAndStop(), "Downloading"));

    // With load avoidance off every start downloads.
    setOption(OptionId::targetEnableLoadAvoidance, "No");
    EXPECT_TRUE(has(startAndStop(), "Downloading"));
}

TEST_F(DownloadTest, NoVerifyWithTheOptionOffOrATargetThatCannotVerify)
{
    breakInTheLoop();
    // Verification needs both the option and the capability: the first case has both, the second
    // lacks the option, the third has the option on a target with bit 0x08 hidden.
    const struct {
        const char* option;
        int dropped;
        bool verifies;
    } cases[] = {{"Yes", 0, true}, {"No", 0, false}, {"Yes", 0x08, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option + std::to_string(c.dropped));
        setOption(OptionId::targetEnableLoadVerification, c.option);
        // Changed before the connection is made anew, so the window sees the target's reduced
        // capabilities from the start.
        sim->dropped = c.dropped;
        window->connectTargetInterface(sim, true);
        const QStringList opened = startAndStop();
        EXPECT_TRUE(has(opened, "Downloading"));
        EXPECT_EQ(has(opened, "Verifying"), c.verifies);
    }
}

TEST_F(DownloadTest, VerifyDownloadReportsAChangedByteAndItsDifference)
{
    window->connectTargetInterface(sim, true);
    breakInTheLoop();
    // Leaves the program in the simulator's memory with the session ended and the target still
    // connected, which is what verifyProject() then compares.
    startAndStop();
    answer(VarnelMessageBox::Ok);
    EXPECT_TRUE(window->verifyProject(project));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Verify Complete: Verifier has found no errors.")});

    const uint32_t address = firstAddress();
    // Changes the target's memory behind the window's back; the load file on disk stays right, so
    // exactly this byte differs.
    sim->memory()->writeUint8(address, uint8_t(~sim->memory()->readUint8(address)));
    asked.clear();
    answer(VarnelMessageBox::Yes);
    QStringList diff;
    QString titles;
    // The diff dialog follows the question.
    QTimer::singleShot(0, [&] {
        // Registered from a zero timer, which fires no sooner than the next turn of the event
        // loop. This handler therefore comes after the one answer() has just set and does not take
        // the question in its place.
        guitest::whenModal([&](QWidget* w) {
            if (auto* d = qobject_cast<VerifyDiffDialog*>(w)) {
                diff = d->diffWidget()->leftView()->plainLines();
                // Gathers the text of the rows marked as different; a row outside the view would
                // add just an empty line.
                for (int row : d->diffWidget()->differences())
                    titles += d->diffWidget()->leftView()->plainLines().value(row) + QLatin1Char('\n');
                // Closes the dialog, without which verifyProject() could not return.
                d->reject();
            }
        });
    });
    EXPECT_FALSE(window->verifyProject(project));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Verify Failed: Verifier has found errors.")));
    // Four upper-case hexadecimal digits, padded with zeros, as the view writes addresses: 0x43
    // would be looked for as "0043".
    const QString where = QString::number(address, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    EXPECT_TRUE(titles.contains(where)) << titles.toStdString() << " lacks " << where.toStdString();

    // No: no dialog.
    asked.clear();
    answer(VarnelMessageBox::No);
    EXPECT_FALSE(window->verifyProject(project));
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(DownloadTest, ADownloadThatLeavesAByteWrongEndsTheStart)
{
    window->connectTargetInterface(sim, true);
    // The address is read from the load file before the start, so the byte spoiled is one the
    // verification compares.
    sim->spoilAt = firstAddress();
    answer(VarnelMessageBox::No);
    // The user's No refuses the differences but does not save the start: the failure still leaves
    // startDebugging() as an exception.
    EXPECT_EQ(thrown([&] { window->startDebugging(project, true, true); }), "Verifier has found errors.");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Verify Failed")));
    EXPECT_EQ(window->debugState(), 0);
    EXPECT_EQ(window->workspace(), 1);
    // Nothing is remembered as downloaded: the next start downloads.
    setOption(OptionId::targetEnableLoadAvoidance, "Yes");
    // Without this the next download would be spoiled as well and its start would fail the same
    // way.
    sim->spoilAt.reset();
    breakInTheLoop();
    EXPECT_TRUE(has(startAndStop(), "Downloading"));
}

TEST_F(DownloadTest, ABinaryImageTakesTheProjectsAddressesReadWithTheirBase)
{
    window->connectTargetInterface(sim, true);
    // The image is 0x2E (46) bytes long, which matters for the case at the top of the address
    // range.
    const QString image = ide->file(QStringLiteral("image.bin"), QByteArray(0x2E, '\x43'));
    // The first three load addresses are one number in three bases: 0x1100, decimal 4352 and octal
    // 010400 (4096 + 256). An image at 0xFFF0 starts within range, but its last byte would lie at
    // 0xFFF0 + 0x2D = 0x1001D, past 0xFFFF. Messages repeat the address as it was written, and
    // without a start address the entry point is 0.
    const struct {
        const char* load;
        const char* start;
        uint32_t address;
        uint32_t entry;
        const char* error;
    } cases[] = {
        {"0x1100", "", 4352, 0, ""},
        {"4352", "0x1104", 4352, 0x1104, ""},
        {"010400", "", 010400, 0, ""},
        {"0x20000", "", 0, 0, "The load address 0x20000 does not fit the target's address range 0x0000 to 0xFFFF"},
        {"0xFFF0", "", 0, 0, "The load address 0xFFF0 does not fit the target's address range 0x0000 to 0xFFFF"},
        {"0x11G0", "", 0, 0, "The load address \"0x11G0\" is not a number"},
        {"-1", "", 0, 0, "The load address \"-1\" is not a number"},
        {"0x1100", "99999999999", 0, 0, "The start address 99999999999 does not fit the target's address range 0x0000 to 0xFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        // Both values are written for every case, or a start address from an earlier case would
        // carry over into the next.
        setProjectValue("external_load_address", QLatin1String(c.load));
        setProjectValue("external_start_address", QLatin1String(c.start));
        asked.clear();
        // Set to catch a box that should not come: with the address given by the project, asked
        // has to stay empty.
        answer(VarnelMessageBox::Ok);
        LoadFileInterface* file = nullptr;
        EXPECT_EQ(thrown([&] { file = window->openLoadFile(image, QStringLiteral("bin"), project); }), c.error);
        if (*c.error)
            continue;
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->sections().first().front()->address(), c.address);
        EXPECT_EQ(file->entryPoint(), c.entry);
        // Lets pending events run, so that a late box would be recorded before the check.
        QTest::qWait(20);
        EXPECT_TRUE(asked.isEmpty());
    }

    // Without a project value the user is asked; cancelling or nothing is an error.
    setProjectValue("external_load_address", QString());
    setProjectValue("external_start_address", QString());
    // Typing an address and cancelling gives the same error as accepting an empty field: the text
    // counts only when the dialog is accepted.
    const struct {
        const char* typed;
        bool accept;
        const char* error;
    } typed[] = {{"0x1200", true, ""}, {"", true, "No load address specified"}, {"0x1200", false, "No load address specified"}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        QString caption;
        guitest::whenModal([&](QWidget* w) {
            if (auto* d = qobject_cast<QInputDialog*>(w)) {
                caption = d->windowTitle() + QStringLiteral(": ") + d->labelText();
                d->setTextValue(QLatin1String(t.typed));
                t.accept ? d->accept() : d->reject();
            }
        });
        LoadFileInterface* file = nullptr;
        EXPECT_EQ(thrown([&] { file = window->openLoadFile(image, QStringLiteral("bin"), project); }), t.error);
        EXPECT_EQ(caption, QStringLiteral("Specify Load Address: Enter program load address:"));
        // The file is set only when nothing was thrown, so its address is read in the accepted
        // case alone.
        if (!*t.error) {
            EXPECT_EQ(file->sections().first().front()->address(), 0x1200u);
        }
    }
}

TEST_F(DownloadTest, AMissingOrUnknownLoadFileIsAClearError)
{
    const QString missing = dir.path() + QStringLiteral("/none.hex");
    EXPECT_EQ(thrown([&] { window->createLoadFile(missing, QStringLiteral("ihex")); }),
              (missing + QStringLiteral(" does not exist.")).toStdString());
    // The program exists, so it is the type that is refused here, be it empty or unknown.
    for (const char* type : {"", "nonsense"})
        EXPECT_EQ(thrown([&] { window->createLoadFile(program, QLatin1String(type)); }),
                  ("Cannot load unknown load file type " + program).toStdString());
    // The project's type wins over the file's name unless it says Detect.
    EXPECT_EQ(window->loadFileTypeOf(program, project), QStringLiteral("kvx"));
    // With no project the file's name alone decides, and .txt stands for TI Hex.
    EXPECT_EQ(window->loadFileTypeOf(QStringLiteral("a.txt"), nullptr), QStringLiteral("tihex"));
    setProjectValue("external_load_file_type", QStringLiteral("srec"));
    EXPECT_EQ(window->loadFileTypeOf(program, project), QStringLiteral("srec"));
    setProjectValue("external_load_file_type", QStringLiteral("Detect"));
    EXPECT_EQ(window->loadFileTypeOf(program, project), QStringLiteral("kvx"));
}

TEST_F(DownloadTest, AProcessorTheTargetRefusesAsksWithNoAsDefault)
{
    // Gives the device an identify string, the name the question later quotes as the project's
    // processor.
    apptest::writeFile(dir.path() + QStringLiteral("/groups.xml"), R"(<groups>
  <group name="Target" group="Target Options" short="Target Processor" long="The device." default="MSP430F449">
    <groupEntry name="MSP430F449"><property name="msp430_identify_string" value="MSP430F449"/></groupEntry>
  </group>
</groups>
)");
    setProjectValue("property_groups_file_path", QStringLiteral("$(SolutionDir)/groups.xml"));
    // The new groups file makes the project due: it is built without a question.
    setOption(OptionId::buildBuildBeforeDebug, "Yes");
    auto* board = new OtherBoard;
    ASSERT_TRUE(targets->objectTree()->addObject(board));
    window->connectTargetInterface(board, true);
    ASSERT_EQ(window->targetInterface(), board);
    // Return takes the default button.
    guitest::whenModal([this](QWidget* w) {
        if (auto* box = qobject_cast<VarnelMessageBox*>(w)) {
            asked << box->windowTitle() + QStringLiteral(": ") + box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    // False means that Return took No and the start was given up before any download.
    EXPECT_FALSE(window->startDebugging(project, true, true));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Kelvane: The target processor defined in the project (MSP430F449)")))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("MSP430F149")));
    EXPECT_TRUE(board->flash.calls.empty()) << "nothing downloaded";
    EXPECT_EQ(window->debugState(), 0);

    // Yes goes on; with the check off nothing is asked.
    asked.clear();
    // Calls the check by itself, so going on with Yes does not start a session on the board.
    answer(VarnelMessageBox::Yes);
    EXPECT_TRUE(window->checkTargetProcessor(project));
    EXPECT_EQ(asked.size(), 1);
    setOption(OptionId::targetEnableProcessorCheck, "No");
    EXPECT_TRUE(window->checkTargetProcessor(project));
    // Still the one question from before: with the option off, the refused processor passes
    // silently.
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(DownloadTest, AnOutOfDateProjectAsksWhetherToBuildFirst)
{
    QFile source(dir.path() + QStringLiteral("/counter/main.s43"));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    // A source newer than the program built from it makes the project out of date, without a
    // change to its text.
    ASSERT_TRUE(source.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    source.close();
    // Cancel gives up the start, while No goes on with the old program. Neither builds, so the
    // project stays out of date and the second round is asked again; Yes has to come after both.
    const struct {
        int button;
        bool goesOn;
    } answers[] = {{VarnelMessageBox::Cancel, false}, {VarnelMessageBox::No, true}};
    for (const auto& a : answers) {
        asked.clear();
        answer(a.button);
        EXPECT_EQ(window->buildBeforeDebug(project), a.goesOn);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], QStringLiteral("Kelvane: The project 'Counter' is out of date and needs to be built.\n"
                                           "Build the project before debugging?"));
    }
    // Yes builds; then it is up to date and nothing is asked.
    answer(VarnelMessageBox::Yes);
    EXPECT_TRUE(window->buildBeforeDebug(project));
    asked.clear();
    EXPECT_TRUE(window->buildBeforeDebug(project));
    QTest::qWait(20);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(DownloadTest, TheLoadFileKindsOpenTheirDisassemblyOnce)
{
    // Several extensions share a type: bin and rom are both "bin", s19 and srec both "srec". Note
    // that lst is plain "hex", while hex itself is Intel Hex.
    const struct {
        const char* key;
        const char* description;
        const char* type;
        bool binary;
    } kinds[] = {
        {"bin", "Binary load file", "bin", true},       {"rom", "Binary load file", "bin", true},
        {"hex", "Intel Hex load file", "ihex", false},  {"lst", "Hex load file", "hex", false},
        {"txt", "TI Hex load file", "tihex", false},    {"s19", "Motorola S-Record load file", "srec", false},
        {"srec", "Motorola S-Record load file", "srec", false},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.key);
        // Only the name is used to find the type; no file called a.bin and so on exists.
        auto* type = dynamic_cast<LoadFileFileType*>(window->fileTypeFor(QStringLiteral("a.") + QLatin1String(k.key)));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->name(), QLatin1String(k.description));
        EXPECT_EQ(type->loadFileType(), QLatin1String(k.type));
        EXPECT_EQ(type->isBinary(), k.binary);
        EXPECT_EQ(type->flags(), 14);
        EXPECT_EQ(type->defaultActions(), 4);
        EXPECT_FALSE(type->isRecent());
    }
    // Both documents share the memory map's file type and differ in whether addresses are shown:
    // yes for the board's memory, no for the linker's placement.
    for (const auto& [doc, addresses] : {std::pair{"Board_Memory_Definition_File", true}, {"Linker_Placement_File", false}}) {
        auto* type = dynamic_cast<MemoryMapFileType*>(window->fileTypes().value(QLatin1String(doc)));
        ASSERT_NE(type, nullptr) << doc;
        EXPECT_EQ(type->showsAddresses(), addresses);
    }

    const QString hex = dir.path() + QStringLiteral("/counter/Debug/Counter.hex");
    ASSERT_TRUE(QFileInfo::exists(hex));
    FileType* type = window->fileTypeFor(hex);
    ASSERT_TRUE(type->disassemble(hex, false));
    auto* view = dynamic_cast<LoadFileDisassemblyCodeEdit*>(window->findEditor(Path(hex)));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->loadFileType(), QStringLiteral("ihex"));
    ASSERT_NE(view->disassemblyLines(), nullptr);
    EXPECT_GT(view->disassemblyLines()->lines.size(), 5);
    // Counted after the first opening, so that a second view of the same file would raise the
    // number.
    const int documents = window->openEditors().size();
    ASSERT_TRUE(type->disassemble(hex, false));
    EXPECT_EQ(window->openEditors().size(), documents) << "the open view is focused";
}

}  // namespace
