// The product window's target controls: the cycle counter in the status bar, the interrupt sources
// of the connected simulator and the processor's interrupt enable, and the "Debug I/O Terminal",
// with small programs built by the tool chain running on the simulator.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/qt/macroexpander.h"
#include "debugger/symbolicdebugger.h"
#include "ide/actions/dropdownaction.h"
#include "ide/actions/guiregistry.h"
#include "ide/actions/varnelaction.h"
#include "ide/app/appoption.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/frame/panes/targetioserverwindow.h"
#include "ide/kelvane/interruptaction.h"
#include "ide/kelvane/msp430kelvanewindow.h"
#include "ide/kelvane/tests/productwindowtest.h"
#include "ide/options/smallwidgets.h"
#include "ide/targetsui/targetwindow.h"
#include "objformat/services/kvax_loadfile.h"
#include "targets/debugio/targetioserver.h"
#include "targets/registers/targetregisterinterface.h"
#include "targets/sim/msp430monitor.h"
#include "testsupport/fixture_program.h"
#include "testsupport/guitest.h"
#include "testsupport/targetsui_doubles.h"

namespace {

// A board whose count the test sets.
class CountingBoard : public BoardTarget {
public:
    CountingBoard(const QString& name, int capabilities) : BoardTarget(name, capabilities) {}
    // The window reads the count through this override, so a test moves the target on by assigning
    // to cycles, and nothing advances it in between.
    uint64_t cycleCount() const override { return cycles; }
    uint64_t cycles = 0;
};

// Counts the Basic Timer's interrupts while it spins with interrupts enabled.
const char* const kInterruptProgram = R"(; a handler for the first interrupt source
 .data
 .PUBLIC start, hits
hits .DV WORD = 0
 .text
start:
 MOV #0x0A00, SP
 MOV #0, &hits
 BIS #8, SR
spin:
 JMP spin
tick:
 INC &hits
 RETI
 .vectors
 .KEEP
 .ORG 0
 .DW tick
 .ORG 0x1E
 .DW start
)";
// The address of hits, which is the first and only variable in the program's .data. The test reads
// simulator memory at this fixed address, so a variable declared before hits would shift it and
// make the constant wrong.
constexpr uint32_t kHits = 0x200;

// Prints a greeting, then waits in scanf for a number, which it stores before it exits.
const std::string kGreetingProgram = R"(; printf and scanf over the debug I/O channel
 .data
 .PUBLIC _dbgCntrlWord, _dbgCommWord, start, ___debug_catch_me_here
_dbgCntrlWord .DV WORD = 0
_dbgCommWord .DV WORD = 0
value .DV WORD = 0
block .DV WORD[2] = 0, 0
 .const
hello .DV CHAR[20] = "Hello from target", 10, 0
fmt .DV CHAR[3] = "%d", 0
 .text
start:
 MOV #0x0A00, SP
 MOV #hello, R14
 CALL #print
again:
 CALL #scan
 CMP #-2, &_dbgCommWord
 JEQ again
 MOV #0, R13
 MOV #46, R12
 CALL #dbgio
done:
 JMP done
)" + std::string(debuggerfixture::kDebugIOPrint) + debuggerfixture::kDebugIOScan + debuggerfixture::kDebugIORoutine;
// The address of value: .data holds two 2-byte words ahead of it, so with the data starting at
// 0x200 it lies at 0x200 + 2 + 2 = 0x204. Keep the order of the declarations and this constant in
// step.
constexpr uint32_t kValue = 0x204;

// Shared ground for these tests: a connected product window, a board whose count is set by hand,
// and run(), which executes a small program on the simulator while a callback plays the user.
class TargetControls : public ProductWindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // looked for here before the window and the targets are used.
        ProductWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        counter = new CountingBoard(QStringLiteral("Counting board"), 0x200 | 0x3F);
        addTargets({counter});
    }
    // Connects through the Targets window as a user would, then checks that the product window
    // really took this target, since the commands under test act on the window's current
    // interface.
    void connectTarget(TargetInterface* t)
    {
        connectInTargetsWindow(t);
        ASSERT_EQ(window->targetInterface(), t);
    }
    // The cast is unchecked: it relies on the cycle counter pane being a TextIconLabel, whose
    // text(0) the tests compare.
    TextIconLabel* cycleLabel() const { return static_cast<TextIconLabel*>(window->statusPane(VarnelWindow::CycleCounterPane)); }
    // Looks a command up by its registered name. The result is null both when the name is unknown
    // and when the object is not a T, so asking for a DropdownAction also tests the kind of the
    // command.
    template <class T = VarnelAction>
    T* action(const char* name) const
    {
        return qobject_cast<T*>(GuiRegistry::find(QString::fromLatin1(name)));
    }
    // Builds the program, downloads it into the connected simulator and runs it in a debug session.
    // The simulator runs inside the start until the program stops: `step` is called from the run's
    // event processing every 20 ms until it returns true (or 10 s pass), and then the run is stopped.
    void run(const char* source, const QStringList& linkOptions, const std::function<bool()>& step)
    {
        // The builder reports by text: an empty string means that probe.kvx was built, anything
        // else is the reason it was not and ends the run here.
        const QString failure = debuggerfixture::buildProgram(QStringLiteral(KV_BINARY_DIR "/bin"), dir.path(),
                                                              {{"probe", source}}, QStringLiteral("probe.kvx"), linkOptions);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        const QString path = dir.filePath(QStringLiteral("probe.kvx"));
        // Kept in the fixture and not in a local, because the simulator and the debugger are
        // handed the raw pointer and the tests go on using the debugger after run() has returned.
        loadFile = std::make_unique<KVAXLoadFile>(FilePath(path));
        loadFile->readSections();
        sim->reset(true);
        sim->download(loadFile.get(), "probe.kvx", true);
        // Its source is found beside it when it stops.
        window->setDebugSearchPath({dir.path()});
        window->switchWorkspace(2);
        window->debugger()->loadProgram(FilePath(path), loadFile.get());
        window->restartCycleCounter();
        window->debuggingStarted();
        // Debug state 2 means running, 3 stopped and 0 no session. The state must be 2 before the
        // program starts, because the tick below stops the program only in that state.
        ASSERT_EQ(window->debugState(), 2);
        QElapsedTimer clock;
        clock.start();
        // Lives on the stack together with everything its callback captures by reference. That
        // works because goFrom() below does not return until the run is over.
        QTimer ticks;
        // The step is evaluated first, so it is still called on the tick that finds the 10 s used
        // up. A timeout reports nothing itself: the test notices it by the results it expected
        // from the step.
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            if (!step() && clock.elapsed() < 10000)
                return;
            // Ticking ends before the stop is requested, so that the step is not called again
            // while the debugger stops the program.
            ticks.stop();
            // A program that has exited by itself has already left state 2, and then there is
            // nothing to stop.
            if (window->debugState() == 2)
                window->debugger()->stop();
        });
        ticks.start(20);
        // Blocks until the program stops. The timer must therefore be running already, or nothing
        // would call the step and end a program that loops for ever.
        window->debugger()->goFrom(loadFile->entryPoint(), 0);
        // Needed when the program ended without the callback's help: the timer is then still
        // active.
        ticks.stop();
    }
    bool stopped() { return stops(); }
    uint16_t word(uint32_t address) { return uint16_t(sim->memory()->readUint16(address)); }
    void setOption(OptionId id, const QString& value) { EnvironmentSettings::instance()->option(id)->setValueText(value); }

    CountingBoard* counter = nullptr;
    std::unique_ptr<KVAXLoadFile> loadFile;
};

TEST(ProductLayout, EveryCommandTheLayoutPlacesExistsInTheProductWindow)
{
    // Created before the window, because the messages looked for come up while the layout is being
    // built. The filter on the GUIBuilder prefix keeps unrelated warnings from failing the test.
    apptest::Warnings warnings;
    QTemporaryDir dir;
    std::string failure;
    auto ide = apptest::ideOnBuiltExample(dir.path(), [] { return new MSP430KelvaneWindow; }, &failure);
    ASSERT_NE(ide, nullptr) << failure;
    EXPECT_EQ(warnings.matching(QStringLiteral("GUIBuilder::")), QStringList());
}

TEST_F(TargetControls, TheSevenCommandsCarryTheirTextsKeysAndIcons)
{
    const struct {
        const char* name;
        const char* tool;
        const char* menu;
        const char* keys;
        bool toggle;
    } rows[] = {
        {"DebugRaiseInterruptDropdown", "Raise Interrupt", "Raise Selected Interrupt", "", false},
        {"DebugEnableInterrupts", "Enable Interrupt Processing", "&Enable Interrupt Processing", "Ctrl+T, N", true},
        {"DebugDisableInterrupts", "Disable Interrupt Processing", "&Disable Interrupt Processing", "Ctrl+T, X", true},
        {"ShowDebugIOTerminal", "Debug I/O Terminal", "&Debug I/O Terminal", "Ctrl+Alt+D", false},
        {"DebugCycleCounterReset", "Reset Cycle Counter", "&Reset Cycle Counter", "Ctrl+T, Z", false},
        {"DebugCycleCounterPause", "Pause Cycle Counter", "&Pause Cycle Counter", "", false},
        {"DebugCycleCounterStart", "Start Cycle Counter", "Start Cycle &Counter", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Asked for as a plain QAction, since the rows mix the drop-down with ordinary commands.
        // The properties compared here belong to QAction.
        auto* a = action<QAction>(row.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->iconText(), QString::fromLatin1(row.tool));
        EXPECT_EQ(a->text(), QString::fromLatin1(row.menu));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(row.keys)));
        EXPECT_EQ(a->isCheckable(), row.toggle);
        EXPECT_FALSE(a->icon().isNull());
    }
    EXPECT_NE(action<DropdownAction>("DebugRaiseInterruptDropdown"), nullptr);
    auto* enable = action("DebugEnableInterrupts");
    auto* disable = action("DebugDisableInterrupts");
    EXPECT_EQ(enable->statusTip(), QStringLiteral("Allows interrupts to be processed by the CPU"));
    EXPECT_EQ(disable->statusTip(), QStringLiteral("Prohibits interrupt processing by the CPU"));
    EXPECT_TRUE(disable->whatsThis().startsWith(QStringLiteral("<b>Disable&nbsp;Interrupt&nbsp;Processing")));
    // Both toggles must share one exclusive group: that is what makes checking one of them clear
    // the other, so the pair cannot show enabled and disabled at once.
    ASSERT_NE(enable->actionGroup(), nullptr);
    EXPECT_EQ(enable->actionGroup(), disable->actionGroup());
    EXPECT_TRUE(enable->actionGroup()->isExclusive());

    // The layout places them: the drop-down and the toggles on the debug tool bar.
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("DebugToolBar"));
    ASSERT_NE(bar, nullptr);
    for (const char* name : {"DebugRaiseInterruptDropdown", "DebugEnableInterrupts", "DebugDisableInterrupts"})
        EXPECT_TRUE(bar->actions().contains(action<QAction>(name))) << name;

    // The terminal is a bottom tool window that its command focuses.
    auto* terminal = qobject_cast<TargetIOServerWindow*>(GuiRegistry::find(QStringLiteral("Debug I/O Terminal")));
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(terminal, window->debugTerminalWindow());
    // A widget's window() is its top-level ancestor, so this holds only while the terminal is
    // docked inside the product window and not floating on its own.
    EXPECT_EQ(terminal->window(), window);
    action("ShowDebugIOTerminal")->activate();
    EXPECT_TRUE(terminal->isVisible());
}

TEST_F(TargetControls, TheCycleCounterResetsPausesAndStarts)
{
    auto* reset = action("DebugCycleCounterReset");
    auto* pause = action("DebugCycleCounterPause");
    auto* start = action("DebugCycleCounterStart");
    // With no target connected there is nothing to count, so the commands are off until
    // connectTarget().
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(pause->isEnabled());
    connectTarget(counter);
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(cycleLabel()->isHidden());

    // Reset, 100 cycles, pause, 50 more, start, 25: 125.
    counter->cycles = 40;
    // Takes the board's 40 as the new zero, so the 100 cycles that follow read as 140 - 40 = 100.
    reset->activate();
    counter->cycles += 100;
    pause->activate();
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_TRUE(start->isEnabled());
    counter->cycles += 50;
    EXPECT_EQ(window->cycleCount(), 100u);
    // Called directly because the command is disabled by now. The pause mark stays at 140; a fresh
    // mark at 190 would make the count 150.
    window->cycleCounterPause();
    EXPECT_EQ(window->cycleCount(), 100u) << "a second pause keeps the first mark";
    start->activate();
    counter->cycles += 25;
    // The 50 cycles spent paused are left out: the board stands at 215, and 215 - 40 - 50 = 125.
    EXPECT_EQ(window->cycleCount(), 125u);
    // Announces a state change so that the label is brought up to date at once, without waiting
    // for the status bar's tick.
    Q_EMIT counter->stateChanged(TargetInterface::Stopped);
    EXPECT_EQ(cycleLabel()->text(0), QStringLiteral(" 125 Cycles "));

    // A count far on, shown with its groups of three; the status bar's tick refreshes the label.
    window->restartCycleCounter();
    counter->cycles = 1234567;
    // No signal is sent here, so the text can change only through the periodic refresh, which gets
    // up to 3 s. The expected text is the board's whole count although it stood at 215 at the
    // restart: restartCycleCounter() counts from the target's zero, while the reset command counts
    // from the present value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cycleLabel()->text(0) == QStringLiteral(" 1,234,567 Cycles "); }, 3000))
        << cycleLabel()->text(0).toStdString();

    // Past 2^32 nothing wraps: reset, pause and start count on in 64 bits, and the label shows it.
    counter->cycles = 3206283281u;
    reset->activate();
    // Takes the board to 7,206,283,281, beyond the 4,294,967,296 that 32 bits can hold. The 5
    // cycles during the pause are dropped, so the result is 4,000,000,000 + 1,000,000,000, which
    // is itself too large for 32 bits.
    counter->cycles += 4000000000u;
    pause->activate();
    counter->cycles += 5;
    start->activate();
    counter->cycles += 1000000000u;
    EXPECT_EQ(window->cycleCount(), 5000000000u);
    Q_EMIT counter->stateChanged(TargetInterface::Stopped);
    EXPECT_EQ(cycleLabel()->text(0), QStringLiteral(" 5,000,000,000 Cycles "));

    // A double click on the label resets.
    QTest::mouseDClick(cycleLabel(), Qt::LeftButton);
    EXPECT_EQ(window->cycleCount(), 0u);
    // No state change is emitted after the double click, so the reset has to refresh the label by
    // itself.
    EXPECT_EQ(cycleLabel()->text(0), QStringLiteral(" 0 Cycles "));

    // The label's menu: start, pause and reset, without their keys.
    QStringList items;
    QList<QKeySequence> keys;
    // The request for the menu returns only once the menu is closed, so the reading must be queued
    // beforehand and runs inside the menu's own event loop. Closing the menu at the end is what
    // lets the test continue.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions()) {
                items << a->text();
                keys << a->shortcut();
            }
            menu->close();
        }
    });
    Q_EMIT cycleLabel()->contextMenuRequested(cycleLabel()->mapToGlobal(QPoint(2, 2)));
    EXPECT_EQ(items, (QStringList{"Start Cycle &Counter", "&Pause Cycle Counter", "&Reset Cycle Counter"}));
    // The entries are separate from the commands: they show no keys, and taking the keys off must
    // not strip them from the commands themselves.
    EXPECT_EQ(keys, (QList<QKeySequence>{{}, {}, {}}));
    EXPECT_EQ(reset->shortcut(), QKeySequence(QStringLiteral("Ctrl+T, Z"))) << "the command keeps its key";

    // Disconnected, the commands and the label go.
    window->connectTargetInterface(nullptr, true);
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_TRUE(cycleLabel()->isHidden());
}

TEST_F(TargetControls, TheLabelCountsWhatTheTargetCounts)
{
    // The capability bits decide the unit: 0x200 gives cycles and 0x1000 gives instructions. 0x57F
    // contains neither bit, so the label is hidden and the reset command stays off.
    const struct {
        int capabilities;
        const char* text;  // null: hidden
    } rows[] = {{0x200 | 0x3F, " 7 Cycles "}, {0x1000 | 0x3F, " 7 Instructions "}, {0x57F, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.capabilities);
        // The number in the name is the capability value in decimal, for example 0x23F gives
        // "Board 575", which keeps the three boards apart in the target tree.
        auto* board = new CountingBoard(QStringLiteral("Board %1").arg(row.capabilities), row.capabilities);
        targets->objectTree()->clearSelection();
        ASSERT_TRUE(targets->objectTree()->addObject(board));
        connectTarget(board);
        board->cycles = 7;
        // The count was set after connecting, so the label needs this signal to show it. It then
        // reads 7, which means that a newly connected board is counted from zero.
        Q_EMIT board->stateChanged(TargetInterface::Stopped);
        EXPECT_EQ(cycleLabel()->isHidden(), row.text == nullptr);
        EXPECT_EQ(action("DebugCycleCounterReset")->isEnabled(), row.text != nullptr);
        if (row.text) {
            EXPECT_EQ(cycleLabel()->text(0), QString::fromLatin1(row.text));
        }
    }
}

TEST_F(TargetControls, TheSimulatorsSixteenSourcesComeAndGoWithIt)
{
    auto* raise = action<DropdownAction>("DebugRaiseInterruptDropdown");
    EXPECT_TRUE(window->interruptSources().isEmpty());
    connectTarget(sim);
    const QList<InterruptAction*> sources = window->interruptSources();
    ASSERT_EQ(sources.size(), 16);
    EXPECT_EQ(sources[0]->iconText(), QStringLiteral("Basic Timer"));
    // The part after the tab is what a Qt menu shows in its shortcut column: here the priority and
    // the vector address.
    EXPECT_EQ(sources[0]->text(), QStringLiteral("Basic Timer\tPriority 0 - FFE0"));
    EXPECT_EQ(sources[0]->statusTip(), QStringLiteral("Raise Basic Timer Interrupt"));
    EXPECT_TRUE(sources[0]->isChecked());
    EXPECT_EQ(window->selectedInterruptSource(), sources[0]);
    EXPECT_EQ(raise->popup()->actions().size(), 16);
    EXPECT_EQ(raise->iconText(), QStringLiteral("Raise Basic Timer Interrupt"));
    EXPECT_FALSE(raise->isEnabled()) << "only while the program runs";

    // Another source chosen from the menu becomes the selected one, and alone on.
    sources[15]->trigger();
    EXPECT_EQ(window->selectedInterruptSource(), sources[15]);
    EXPECT_FALSE(sources[0]->isChecked());
    // The identifier equals the position in the list. It is also the number that raiseInterrupt
    // carries, as the run test checks with source 0.
    EXPECT_EQ(sources[15]->identifier(), 15);
    EXPECT_EQ(raise->iconText(), QStringLiteral("Raise External Reset / Watchdog / FLASH Interrupt"));
    QSignalSpy raised(window, &KelvaneWindow::raiseInterrupt);
    raise->trigger();
    EXPECT_TRUE(raised.isEmpty()) << "a stopped program is not interrupted";

    window->connectTargetInterface(nullptr, true);
    // Disconnecting must clear the sources, the selection and the popup together, so that none of
    // them still refers to the simulator's interrupts. The window is asked again here; the list
    // fetched earlier is not used any more.
    EXPECT_TRUE(window->interruptSources().isEmpty());
    EXPECT_EQ(window->selectedInterruptSource(), nullptr);
    EXPECT_TRUE(raise->popup()->actions().isEmpty());
}

TEST_F(TargetControls, RaiseInterruptRunsTheHandlerAndTheTogglesFollowTheStatusRegister)
{
    connectTarget(sim);
    auto* enable = action("DebugEnableInterrupts");
    auto* disable = action("DebugDisableInterrupts");
    auto* raise = action<DropdownAction>("DebugRaiseInterruptDropdown");
    // The debug tool bar's button: its face raises the selected source, without opening the menu.
    QToolButton* button = nullptr;
    // The drop-down has a button in each place that shows it, so the right one is picked by the
    // object name of its parent tool bar.
    for (QToolButton* b : raise->buttons())
        if (b->parentWidget() && b->parentWidget()->objectName() == QLatin1String("DebugToolBar"))
            button = b;
    ASSERT_NE(button, nullptr);
    QSignalSpy raised(window, &KelvaneWindow::raiseInterrupt);
    // Each flag starts at the opposite of what is expected later, so if the callback never gets to
    // run the expectations fail instead of passing by default.
    bool raiseEnabled = false, togglesEnabled = true, popupOpened = true, pressed = false;
    // The first option puts the vectors at 0xFFE0, the address shown for source 0, so the
    // program's first word sends that interrupt to tick. Its word at offset 0x1E then falls on
    // 0xFFFE, the reset vector, which leads to start.
    ASSERT_NO_FATAL_FAILURE(run(kInterruptProgram, {QStringLiteral("-TINTVEC=0xFFE0"), QStringLiteral("-GINTVEC=RL")}, [&] {
        // The step is called every 20 ms, but the click may happen only once: a second interrupt
        // could take hits past 1 between two ticks, and the wait for exactly 1 would then miss it.
        if (!pressed) {
            pressed = true;
            raiseEnabled = raise->isEnabled() && button->isVisible() && button->isEnabled();
            togglesEnabled = enable->isEnabled() || disable->isEnabled();
            // Clicks 4 pixels from the left edge, on the button's face and clear of the menu arrow
            // at the other end.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
            popupOpened = QApplication::activePopupWidget() != nullptr;
        }
        return word(kHits) == 1;
    }));
    EXPECT_TRUE(raiseEnabled);
    EXPECT_FALSE(togglesEnabled) << "not while running";
    EXPECT_FALSE(popupOpened);
    // Fatal, because the next line indexes the first recorded signal.
    ASSERT_EQ(raised.size(), 1);
    EXPECT_EQ(raised[0][0].toInt(), 0);
    EXPECT_EQ(word(kHits), 1u) << "the handler ran once";

    // Stopped, the toggles show the processor's enable, and change it.
    ASSERT_TRUE(stopped());
    EXPECT_FALSE(raise->isEnabled());
    ASSERT_TRUE(enable->isEnabled());
    // The program set the enable bit with BIS #8, SR. The processor clears it on entry to the
    // handler, and RETI brings it back with the saved status register, so it is on again in the
    // spin loop.
    EXPECT_TRUE(enable->isChecked());
    disable->trigger();
    EXPECT_FALSE(window->debugger()->interruptsEnabled());
    // Register 2 is the status register and 8 its interrupt enable bit. Reading it from the
    // simulator shows that the toggle changed the processor and not just the debugger's view.
    EXPECT_EQ(sim->registers()->value(2) & 8u, 0u);
    enable->trigger();
    EXPECT_TRUE(window->debugger()->interruptsEnabled());
    EXPECT_EQ(sim->registers()->value(2) & 8u, 8u);
}

TEST_F(TargetControls, TheShowDebugTerminalOptionShowsOrFocusesTheTerminal)
{
    connectTarget(sim);
    TargetIOServer* server = window->ioServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->terminal(), window->debugTerminalWindow()->terminal());
    TargetIOServerWindow* terminal = window->debugTerminalWindow();
    window->activateWindow();
    // What a request should do to a hidden terminal. Focus includes showing it, while Show must
    // leave the keyboard focus where it was.
    enum Effect { Nothing, Show, Focus };
    const struct {
        const char* option;
        Effect input, output;
    } rows[] = {
        {"Unchanged on Input and Output", Nothing, Nothing},
        {"Show on Input and Output", Show, Show},
        {"Focus on Input, Show on Output", Focus, Show},
        {"Focus on Input and Output", Focus, Focus},
    };
    for (const auto& row : rows) {
        setOption(OptionId::showDebugTerminal, QString::fromLatin1(row.option));
        for (bool input : {true, false}) {
            SCOPED_TRACE(std::string(row.option) + (input ? " input" : " output"));
            // Every case starts from a hidden terminal with the focus on the window; otherwise the
            // effect of the case before would still be there and count for this one.
            window->hideWindow(terminal);
            window->setFocus();
            ASSERT_FALSE(terminal->isVisible());
            if (input)
                Q_EMIT server->inputRequested();
            else
                Q_EMIT server->outputUpdated();
            const Effect effect = input ? row.input : row.output;
            EXPECT_EQ(terminal->isVisible(), effect != Nothing);
            EXPECT_EQ(terminal->terminal()->hasFocus(), effect == Focus);
        }
    }
}

TEST_F(TargetControls, AProgramsPrintfReachesTheTerminalWhichTakesTheFocusForItsInput)
{
    connectTarget(sim);
    TargetIOServerWindow* terminal = window->debugTerminalWindow();
    TargetIOServerTerminal* term = terminal->terminal();
    // Hidden first, so that finding it visible later proves that the program's output brought it
    // up.
    window->hideWindow(terminal);
    window->activateWindow();
    bool shownWithOutput = false, focusedForInput = false, typed = false;
    // The program repeats its scan for as long as _dbgCommWord reads -2, so it keeps running until
    // a number has been typed. The callback therefore has to supply the input during the run.
    ASSERT_NO_FATAL_FAILURE(run(kGreetingProgram.c_str(), {}, [&] {
        // Compares the whole line, so a tick that falls in the middle of the greeting does not
        // match and a later one looks again.
        if (!shownWithOutput && term->line(0) == QStringLiteral("Hello from target"))
            shownWithOutput = terminal->isVisible();
        // Typing waits until the terminal has the focus, which is the effect being tested, and
        // happens once so that later ticks do not send the number again. Return completes the line
        // for the scan.
        if (shownWithOutput && !typed && term->hasFocus()) {
            focusedForInput = true;
            typed = true;
            QTest::keyClicks(term, QStringLiteral("42"));
            QTest::keyClick(term, Qt::Key_Return);
        }
        // The program's exit ends the session.
        return window->debugState() < 2;
    }));
    EXPECT_TRUE(shownWithOutput) << term->line(0).toStdString();
    EXPECT_TRUE(focusedForInput);
    // The run can return before the window has finished ending the session, so the state gets up
    // to 5 s more to settle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->debugState() < 2; }, 5000));
    // The simulator is still connected after the exit, so its memory can be read: the typed 42
    // must have come through the "%d" conversion into value.
    EXPECT_EQ(word(kValue), 42u);

    window->clearDebugTerminal();
    // A cleared terminal still has one line, the empty one, and not zero lines.
    EXPECT_EQ(term->lineCount(), 1);
    EXPECT_EQ(term->line(0), QString());
}

}  // namespace
