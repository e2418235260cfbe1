// The execution counts and trace windows: on the fixture program in the simulator (a loop of five
// passes counted five times, tick differences equal to the cycles the simulator takes for each
// instruction, the menu as the simulator's trace allows it, a restored setting reaching the next
// session), and on a debugger whose trace and counts are scripted for the texts, sorting and
// saved lines.
#include <QAction>
#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include "ide/debugui/tracewindows.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "testsupport/debugui_windows.h"

using debuguitest::Windows;

namespace {

// Adds a trace window and an execution count window to the main window that the base fixture
// builds. Both hang below the central widget, so Qt deletes them with it and the fixture holds
// plain pointers.
class TraceWindows : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        // A failed ASSERT in the base set-up leaves only that function. Without this check the
        // code below would go on to use a main window or a session that may not exist.
        if (HasFatalFailure())
            return;
        trace = new TraceWindow(main->centralWidget());
        counts = new ExecutionCountWindow(main->centralWidget());
        main->centralWidget()->layout()->addWidget(trace);
        main->centralWidget()->layout()->addWidget(counts);
        trace->show();
        counts->show();
        // Room for the whole run (the simulator keeps 8 entries unless told).
        session->target->setProperty("traceBufferSize", 4096);
    }

    // Runs from `loops` through the five passes of `spin` to the call of `recurse`.
    void runSpin()
    {
        // The result is kept unsigned, so the -1 that the next line tests for appears as
        // unsigned(-1) and is not taken for an address.
        tick = unsigned(debugger->addressOfLine(SymbolicDebuggerInterface::Source, QString(), loops(), loopsLine("tick")));
        ASSERT_NE(tick, unsigned(-1));
        const unsigned at = session->symbol(QStringLiteral("recurse"));
        ASSERT_NE(at, 0u);
        // The breakpoint has to be set before the run, as it is what ends the run once the loop is
        // done.
        ASSERT_NE(debugger->setExpressionBreakpoint(nullptr, QStringLiteral("recurse"), 0, false, true, 0, 0, 0, false,
                                                    false),
                  nullptr);
        ASSERT_TRUE(runFrom("loops"));
        // The stop comes before the first instruction of recurse has run, so the counts and the
        // trace end with the code that leads to the call.
        ASSERT_EQ(session->target->registers()->pc(), at);
    }
    // The cast is unchecked: it holds for the top-level rows of the trace window's own list, and
    // an index out of range gives null.
    static TListViewItem* traceRow(QTreeWidget* list, int i) { return static_cast<TListViewItem*>(list->topLevelItem(i)); }
    static EListViewItem* countRow(QTreeWidget* list, int i) { return static_cast<EListViewItem*>(list->topLevelItem(i)); }
    // The name the debugger gives the code around an address.
    QString function(unsigned address)
    {
        // The mode goes in by pointer and the call may change it, so a fresh variable is set to
        // Source for each lookup.
        auto mode = SymbolicDebuggerInterface::Source;
        QString file, name;
        int line = 0;
        debugger->locateAddress(&mode, address, 0, &file, &name, &line);
        return name;
    }
    // The texts come in the order the list shows at the moment, which lets the tests below compare
    // a whole sort order at once.
    static QStringList column(QTreeWidget* list, int c)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }

    TraceWindow* trace = nullptr;
    ExecutionCountWindow* counts = nullptr;
    // Stays 0 until runSpin() has looked it up; tests that compare addresses with it must call
    // that first.
    unsigned tick = 0;  // the loop's first instruction
};

TEST_F(TraceWindows, ALoopOfFivePassesCountsFiveAtEachOfItsInstructions)
{
    runSpin();
    QTreeWidget* list = counts->list();
    const unsigned spin = session->symbol(QStringLiteral("spin"));
    ASSERT_NE(tick, 0u);
    std::map<unsigned, EListViewItem*> byAddress;
    // The list is sorted by count, so a row's position says nothing about its instruction; the map
    // finds rows by address instead.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        byAddress[countRow(list, i)->address] = countRow(list, i);
    // MOV #0,&ticks once; INC, CMP and JNZ of the loop five times each (4, 6 and 2 bytes).
    const std::pair<unsigned, int> expected[] = {{spin, 1}, {tick, 5}, {tick + 4, 5}, {tick + 10, 5}};
    // The offsets follow from the instruction lengths: INC is 4 bytes long, so CMP starts at tick
    // + 4, and its 6 bytes put JNZ at tick + 10. The code at spin lies before the loop and runs
    // once.
    for (const auto& [address, count] : expected) {
        // Asked first because operator[] would insert a null row for a missing address, and the
        // next line would then dereference it.
        ASSERT_TRUE(byAddress.count(address)) << std::hex << address;
        EXPECT_EQ(byAddress[address]->count, count) << std::hex << address;
    }
    EListViewItem* inc = byAddress[tick];
    EXPECT_EQ(inc->text(0), QStringLiteral("5"));
    EXPECT_EQ(inc->text(1), QStringLiteral("0x") + QString::number(tick, 16));
    EXPECT_EQ(inc->text(2), loops());
    EXPECT_EQ(inc->text(3), QString::number(loopsLine("tick")));
    EXPECT_EQ(inc->text(4), function(tick));
    // Sorted by count; the saved lines in the simulator's order, ascending addresses.
    for (int i = 1; i < list->topLevelItemCount(); ++i)
        EXPECT_LE(countRow(list, i - 1)->count, countRow(list, i)->count);
    // The saved lines do not follow the sorting of the list: here the rows stand by count while
    // the lines stand by address.
    const QStringList lines = counts->displayLines();
    ASSERT_EQ(lines.size(), list->topLevelItemCount());
    // Field 1 of a saved line is the address in decimal, so it is compared as a number; as text,
    // 4352 would sort after 43000.
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_LT(lines[i - 1].section(QLatin1String(", "), 1, 1).toUInt(),
                  lines[i].section(QLatin1String(", "), 1, 1).toUInt())
            << i;
    EXPECT_TRUE(lines.contains(
        QStringLiteral("5, %1, %2, %3, %4").arg(tick).arg(loops()).arg(loopsLine("tick")).arg(function(tick))))
        << lines.join(QLatin1Char('\n')).toStdString();

    // A double click shows the program as at the row's address.
    Q_EMIT list->itemDoubleClicked(inc, 0);
    // A fatal check, since the next line dereferences frame 0.
    ASSERT_GE(debugger->frameCount(), 1);
    EXPECT_EQ(debugger->frameAt(0)->registers->pc(), tick);
    EXPECT_EQ(host.selectedFrameIndex(), 0);
}

// Measures the same run twice: first from the trace's tick counter, then by stepping a fresh
// target through the recorded addresses and reading its cycle counter around each step.
TEST_F(TraceWindows, TickDifferencesAreTheCyclesTheSimulatorTakesForEachInstruction)
{
    runSpin();
    QTreeWidget* list = trace->list();
    const int n = list->topLevelItemCount();
    // The loop alone makes 15 entries (3 instructions, 5 passes), and a buffer left at 8 entries
    // would already fail here.
    ASSERT_GT(n, 20);
    // The newest entry is the current one, so the list opens at the place where the program
    // stopped.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(n - 1));
    EXPECT_EQ(traceRow(list, 0)->address, session->symbol(QStringLiteral("loops")));
    EXPECT_EQ(traceRow(list, 0)->ticks, 0);
    // The counter's own values, from the saved lines; the window's differences follow them, but
    // for the entry after one at 0 (the first instruction of a fresh target).
    const QStringList lines = trace->displayLines();
    ASSERT_EQ(lines.size(), n);
    // Addresses, counter values and shown differences are copied out of the rows, so the
    // comparison after nextSession() does not depend on what the list holds by then.
    std::vector<unsigned> addresses, raw;
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) {
        addresses.push_back(traceRow(list, i)->address);
        shown.push_back(traceRow(list, i)->ticks);
        raw.push_back(lines[i].section(QLatin1String(", "), 0, 0).toUInt());
    }
    EXPECT_EQ(raw.front(), 0u);
    // A counter of 0 in the entry before gives a difference of 0 instead of the real one. With
    // counters 0, 4 and 9 the rows show 0, 0 and 5: the second row loses its 4, the third is 9 -
    // 4.
    for (int i = 1; i < n; ++i)
        EXPECT_EQ(traceRow(list, i)->ticks, raw[size_t(i - 1)] ? int(raw[size_t(i)] - raw[size_t(i - 1)]) : 0) << i;
    const TListViewItem* inc = nullptr;
    // Stops at the first pass of the loop; the four later entries with the same address would show
    // the same texts.
    for (int i = 0; i < n && !inc; ++i)
        if (traceRow(list, i)->address == tick)
            inc = traceRow(list, i);
    ASSERT_NE(inc, nullptr);
    EXPECT_EQ(inc->text(3), function(tick));
    EXPECT_TRUE(inc->text(1).contains(QLatin1String("#1, &ticks"))) << inc->text(1).toStdString();
    EXPECT_EQ(inc->file, loops());
    EXPECT_EQ(inc->line, loopsLine("tick"));

    // The same instructions again, one step at a time on a fresh target, with its cycle counter.
    nextSession();
    // Starting at the first traced address makes the stepping follow the recorded path, and the
    // loop checks the program counter against the trace before each step.
    session->target->registers()->setPc(addresses.front());
    // Stops one short of the end, because the cost of entry i can be read only from the counter of
    // entry i + 1.
    for (int i = 0; i + 1 < n; ++i) {
        ASSERT_EQ(session->target->registers()->pc(), addresses[size_t(i)]) << i;
        const uint32_t before = session->target->cycleCount();
        session->target->step();
        // Uses the raw counter values and not the shown differences, since the window shows 0 for
        // the entry after a counter of 0.
        EXPECT_EQ(raw[size_t(i + 1)] - raw[size_t(i)], session->target->cycleCount() - before) << i;
    }
    // The loop's INC &ticks, CMP #5,&ticks and JNZ take 4, 5 and 2 cycles.
    const std::map<unsigned, int> known = {{tick, 4}, {tick + 4, 5}, {tick + 10, 2}};
    int seen = 0;
    // A row shows the ticks since the row before it, so the cost of an instruction stands one row
    // further down: the 4 cycles of INC appear on the row of CMP.
    for (int i = 0; i + 1 < n; ++i)
        if (auto it = known.find(addresses[size_t(i)]); it != known.end()) {
            EXPECT_EQ(shown[size_t(i + 1)], it->second) << std::hex << it->first;
            ++seen;
        }
    // Three instructions in five passes. The count proves that the lookups above matched at all,
    // and that the last JNZ, which leaves the loop, has an entry after it too.
    EXPECT_EQ(seen, 15);
}

TEST_F(TraceWindows, TheMenuShowsWhatTheSimulatorTracesAndChangesIt)
{
    host.startSession();
    // 11 is 1 + 2 + 8. Those three bits fit the three modes that are enabled below, and the
    // missing 4 fits the disabled Trace Breakpoints.
    ASSERT_EQ(debugger->traceModes(), 11);
    // The caller owns the menu it gets, and menuEntry() finds entries just as long as that menu
    // exists.
    std::unique_ptr<VarnelPopupMenu> menu(trace->buildContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"Enabled", "Wrap on full", "-", "Trace Instructions", "Trace Jumps", "Trace Breakpoints",
                                  "Trace Cycles", "-", "Reset", "-", "&Refresh", "&Save To File", "&Export To Varnel"}));
    EXPECT_FALSE(trace->menuEntry(TraceWindow::TraceBreakpoints)->isEnabled());
    for (int id : {TraceWindow::TraceInstructions, TraceWindow::TraceJumps, TraceWindow::TraceCycles,
                   TraceWindow::Enabled, TraceWindow::WrapOnFull})
        EXPECT_TRUE(trace->menuEntry(id)->isEnabled()) << id;
    // The window's settings reached the target when the session started.
    EXPECT_TRUE(trace->menuEntry(TraceWindow::Enabled)->isChecked());
    EXPECT_TRUE(trace->menuEntry(TraceWindow::WrapOnFull)->isChecked());
    EXPECT_TRUE(trace->menuEntry(TraceWindow::TraceInstructions)->isChecked());
    EXPECT_FALSE(trace->menuEntry(TraceWindow::TraceJumps)->isChecked());
    for (QAction* a : menu->actions())
        EXPECT_TRUE(a->shortcut().isEmpty());

    // Triggering an entry has to change two places: the debugger, for the running session, and the
    // window's own setting, which is what a later session start pushes.
    trace->menuEntry(TraceWindow::TraceJumps)->trigger();
    EXPECT_EQ(debugger->traceMode(), 2);
    EXPECT_EQ(trace->type(), 2);
    trace->menuEntry(TraceWindow::WrapOnFull)->trigger();
    EXPECT_FALSE(debugger->traceWraps());
    EXPECT_FALSE(trace->wraps());
    trace->menuEntry(TraceWindow::Enabled)->trigger();
    EXPECT_FALSE(debugger->traceEnabled());
    EXPECT_FALSE(trace->traceOn());
    // The first menu goes before the second is built, which shows that menuEntry() answers null in
    // between instead of pointing into a deleted menu.
    menu.reset();
    EXPECT_EQ(trace->menuEntry(TraceWindow::Enabled), nullptr);
    menu.reset(trace->buildContextMenu());
    // The new menu takes its check marks from the changed settings; the modes exclude each other,
    // so Instructions is off now that Jumps is on.
    EXPECT_TRUE(trace->menuEntry(TraceWindow::TraceJumps)->isChecked());
    EXPECT_FALSE(trace->menuEntry(TraceWindow::TraceInstructions)->isChecked());
    EXPECT_FALSE(trace->menuEntry(TraceWindow::Enabled)->isChecked());
}

TEST_F(TraceWindows, ResetEmptiesTheTraceAndADoubleClickShowsTheProgramAtTheRow)
{
    runSpin();
    QTreeWidget* list = trace->list();
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
        if (traceRow(list, i)->address == tick)
            row = list->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    // Cleared so that the editor call found below can only come from the double click and not from
    // the stop at the breakpoint.
    host.calls.clear();
    Q_EMIT list->itemDoubleClicked(row, 0);
    ASSERT_GE(debugger->frameCount(), 1);
    EXPECT_EQ(debugger->frameAt(0)->registers->pc(), tick);
    EXPECT_EQ(host.selectedFrameIndex(), 0);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("locateTextEditor %1 0 %2").arg(loops()).arg(loopsLine("tick"))))
        << host.calls.join(QLatin1Char('\n')).toStdString();
    // The target itself stays where it stopped.
    EXPECT_EQ(session->target->registers()->pc(), session->symbol(QStringLiteral("recurse")));

    // Runs the action by its id without a menu having been built.
    trace->activated(TraceWindow::Reset);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    // The saved lines must be emptied along with the rows, or saving after a reset would still
    // write the old trace.
    EXPECT_TRUE(trace->displayLines().isEmpty());
}

TEST_F(TraceWindows, WithoutAConnectedTargetTheTraceStaysEmptyAndTheCountsShowWhatTheDebuggerHas)
{
    runSpin();
    // Makes sure there is something to lose; an empty trace from the start would let the checks
    // below pass for nothing.
    ASSERT_GT(trace->list()->topLevelItemCount(), 0);
    // Only the host's answer changes here. The session and its recorded data stay, which is why
    // the counts can still be listed.
    host.targetConnected = false;
    trace->update();
    counts->update();
    EXPECT_EQ(trace->list()->topLevelItemCount(), 0);
    EXPECT_TRUE(trace->displayLines().isEmpty());
    EXPECT_GT(counts->list()->topLevelItemCount(), 0);
}

TEST_F(TraceWindows, ARestoredSessionWithTracingOffSwitchesItOffAtTheNextStart)
{
    QDomDocument document;
    QDomElement saved = document.createElement(QStringLiteral("TraceWindow"));
    trace->saveSession(document, saved);
    QDomElement t = saved.firstChildElement(QStringLiteral("Trace"));
    EXPECT_EQ(t.attribute(QStringLiteral("enabled")), QStringLiteral("Yes"));
    EXPECT_EQ(t.attribute(QStringLiteral("wrap")), QStringLiteral("Yes"));
    EXPECT_EQ(t.attribute(QStringLiteral("type")), QStringLiteral("1"));

    QDomDocument in;
    ASSERT_TRUE(in.setContent(QStringLiteral("<TraceWindow><Trace enabled=\"No\" wrap=\"No\" type=\"2\"/></TraceWindow>")));
    QDomElement root = in.documentElement();
    trace->loadSession(in, root);
    EXPECT_FALSE(trace->traceOn());
    EXPECT_FALSE(trace->wraps());
    EXPECT_EQ(trace->type(), 2);
    // Tracing is switched on behind the window's back, so finding it off after the run shows that
    // the start of the session pushed the window's setting.
    debugger->setTraceEnabled(true);
    runSpin();
    EXPECT_FALSE(debugger->traceEnabled());
    EXPECT_FALSE(debugger->traceWraps());
    EXPECT_EQ(debugger->traceMode(), 2);
    // The same run that fills the trace in the other tests leaves nothing here, so the setting
    // reached the simulator itself.
    EXPECT_EQ(trace->list()->topLevelItemCount(), 0);

    // Attributes left out keep what the window had; a type that is no number too.
    struct Case {
        // The cases build on each other and must keep their order: each starts from what the one
        // before left, the first from off, no wrap and type 2. A lowercase "yes" does not switch
        // wrapping on, a number may have a space before it, and a document without a Trace element
        // changes nothing.
        const char* xml;
        bool enabled, wrap;
        int type;
    } cases[] = {
        {"<TraceWindow><Trace enabled=\"Yes\"/></TraceWindow>", true, false, 2},
        {"<TraceWindow><Trace type=\"zz\" wrap=\"yes\"/></TraceWindow>", true, false, 2},
        {"<TraceWindow><Trace type=\" 8\"/></TraceWindow>", true, false, 8},
        {"<TraceWindow><Other enabled=\"No\"/></TraceWindow>", true, false, 8},
    };
    for (const Case& c : cases) {
        QDomDocument d;
        ASSERT_TRUE(d.setContent(QString::fromLatin1(c.xml)));
        QDomElement e = d.documentElement();
        trace->loadSession(d, e);
        EXPECT_EQ(trace->traceOn(), c.enabled) << c.xml;
        EXPECT_EQ(trace->wraps(), c.wrap) << c.xml;
        EXPECT_EQ(trace->type(), c.type) << c.xml;
    }
    // A null element, as a search for a missing child returns it, must leave the settings alone as
    // well.
    QDomElement none;
    trace->loadSession(in, none);
    EXPECT_EQ(trace->type(), 8);
}

// ---- a scripted trace and counts

class ScriptedDebugger : public MSP430Debugger {
public:
    // One trace entry to hand out. A line of 0 marks an entry without a source position, and
    // nextTraceEntry() then gives an empty file name.
    struct Entry {
        unsigned ticks, address;
        const char* description;
        const char* function;
        int line;
    };
    // One count to hand out, address first; the saved lines put the count first, so the two orders
    // differ.
    struct Count {
        unsigned address, count;
        const char* file;
        int line;
        const char* function;
    };

    // The tests set caps to 0 to play a target that cannot trace.
    int traceModes() override { return caps; }
    // The setters just note their calls and change no state, so a test can compare which settings
    // arrived and in which order.
    void setTraceEnabled(bool on) override { calls << QStringLiteral("enabled %1").arg(on); }
    void setTraceMode(int mode) override { calls << QStringLiteral("type %1").arg(mode); }
    void setTraceWrap(bool on) override { calls << QStringLiteral("wrap %1").arg(on); }
    // Lets a second update() list the same entries again; without it next would still stand at the
    // end and the list would come out empty.
    void rewindTrace() override { next = 0; }
    bool nextTraceEntry(debugMode* mode, int, QString* file, int* line, unsigned* address, QString* function,
                        unsigned* ticks, QString* text) override
    {
        // The mode is set to Disassembly on the way out, so a caller that reuses its variable
        // without setting it back to Source gets false for the second entry and lists a single
        // row.
        if (*mode != Source)
            return false;
        // False ends the listing, for an empty script on the first call.
        if (next >= entries.size())
            return false;
        const Entry& e = entries[next++];
        *file = e.line ? QStringLiteral("main.c") : QString();
        *line = e.line;
        *address = e.address;
        *function = QString::fromLatin1(e.function);
        *ticks = e.ticks;
        *text = QString::fromLatin1(e.description);
        *mode = Disassembly;  // as a fallback to the disassembly reports it
        return true;
    }
    void rewindExecutionCounts() override { nextCount = 0; }
    bool nextExecutionCount(debugMode* mode, int, QString* file, int* line, unsigned* address, QString* function,
                            unsigned* count, unsigned* extra) override
    {
        // The same demand on the mode as for the trace entries: it must be Source again for each
        // call.
        if (*mode != Source || nextCount >= countList.size())
            return false;
        const Count& c = countList[nextCount++];
        *file = QString::fromLatin1(c.file);
        *line = c.line;
        *address = c.address;
        *function = QString::fromLatin1(c.function);
        *count = c.count;
        *extra = 0;
        *mode = Disassembly;
        return true;
    }

    int caps = 11;
    QStringList calls;
    std::vector<Entry> entries;
    std::vector<Count> countList;
    size_t next = 0, nextCount = 0;
};

// Puts a scripted debugger in the place of the real one at the host, so a test chooses the entries
// and counts and needs no program run.
class ScriptedTrace : public TraceWindows {
protected:
    void SetUp() override
    {
        TraceWindows::SetUp();
        if (HasFatalFailure())
            return;
        scripted = std::make_unique<ScriptedDebugger>();
        // The host gets a plain pointer while the fixture keeps the ownership, so TearDown() must
        // take the pointer back before the object goes.
        host.debuggerObject = scripted.get();
    }
    void TearDown() override
    {
        // The session must end while the host still has the debugger it was started with; the real
        // one is put back after that, for the base class to clean up.
        if (host.isDebugging())
            host.endSession();
        host.debuggerObject = debugger;
        TraceWindows::TearDown();
    }
    std::unique_ptr<ScriptedDebugger> scripted;
};

TEST_F(ScriptedTrace, TickDifferencesEntryNumbersAndSavedLines)
{
    scripted->entries = {{100, 0xF800, "MOV #1, R12", "main", 12},
                        {104, 0xF802, "ADD R12, R13", "main", 13},
                        {110, 0xF804, "NOP", "", 0}};
    trace->update();
    QTreeWidget* list = trace->list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(column(list, 0), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(column(list, 2), (QStringList{"0", "4", "6"}));
    EXPECT_EQ(column(list, 1), (QStringList{"MOV #1, R12", "ADD R12, R13", "NOP"}));
    EXPECT_EQ(column(list, 3), (QStringList{"main", "main", ""}));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
    EXPECT_TRUE(list->topLevelItem(2)->isSelected());
    EXPECT_EQ(trace->displayLines(), (QStringList{"100, ,main.c, 12, main, MOV #1, R12",
                                                  "104, 4,main.c, 13, main, ADD R12, R13", "110, 6,, 0, , NOP"}));
}

TEST_F(ScriptedTrace, ACounterBackToZeroGivesANegativeDifferenceAndThenNone)
{
    // Follows the differences through 32-bit unsigned counters: 0 - 50 is -50, the entry after the
    // 0 gets 0, 0xFFFFFFFE counts as -2 and gives -2 - 7 = -9, and 3 - (-2) is 5 across the wrap.
    scripted->entries = {{50, 0xF800, "NOP", "main", 1},
                        {0, 0xF802, "NOP", "main", 2},
                        {7, 0xF804, "NOP", "main", 3},
                        {0xFFFFFFFE, 0xF806, "NOP", "main", 4},
                        {3, 0xF808, "NOP", "main", 5}};
    trace->update();
    EXPECT_EQ(column(trace->list(), 2), (QStringList{"0", "-50", "0", "-9", "5"}));
    const QStringList lines = trace->displayLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("0, -50,"))) << lines[1].toStdString();
    // The entry after a counter of 0 has no difference to save, so the field stays blank while the
    // row shows 0.
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("7, ,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QLatin1String("3, 5,"))) << lines[4].toStdString();

    // Ticks sort as unsigned numbers: a negative difference is the largest.
    trace->list()->setSorting(2, true);
    // As unsigned numbers -50 is 4294967246 and -9 is 4294967287, which puts both after 5 and -50
    // before -9.
    EXPECT_EQ(column(trace->list(), 2), (QStringList{"0", "0", "5", "-50", "-9"}));
    trace->list()->setSorting(0, false);
    EXPECT_EQ(column(trace->list(), 0), (QStringList{"4", "3", "2", "1", "0"}));
}

TEST_F(ScriptedTrace, AClickOnAHeaderSortsByItAndTheNextListingKeepsThatOrder)
{
    // The differences are 0, 20 and 1, so ordering by ticks differs from ordering by entry, and as
    // text 20 would not come last either way round.
    scripted->entries = {{10, 0xF800, "NOP", "main", 1}, {30, 0xF802, "NOP", "main", 2}, {31, 0xF804, "NOP", "main", 3}};
    trace->update();
    QTreeWidget* list = trace->list();
    QHeaderView* header = list->header();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    auto click = [&](int section) {
        // The middle of the section, in the coordinates of the header's viewport; a point near the
        // border could grab the resize handle instead of sorting.
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    click(2);
    EXPECT_EQ(column(list, 2), (QStringList{"0", "1", "20"}));
    // A second click on the same column turns the order round, whereas the click on another column
    // further down starts ascending again.
    click(2);
    EXPECT_EQ(column(list, 2), (QStringList{"20", "1", "0"}));
    trace->update();
    EXPECT_EQ(column(list, 2), (QStringList{"20", "1", "0"}));
    // The newest entry stays the current one wherever the sorting puts it, here in the middle of
    // the list.
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("2"));
    click(0);
    EXPECT_EQ(column(list, 0), (QStringList{"0", "1", "2"}));
    trace->update();
    EXPECT_EQ(column(list, 0), (QStringList{"0", "1", "2"}));

    // Saved as the lines are made, each ended by a line feed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    ASSERT_TRUE(trace->saveLines(path));
    QFile file(path);
    // Opened without the Text flag, so the bytes are compared as written and a carriage return
    // would show.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("10, ,main.c, 1, main, NOP\n30, 20,main.c, 2, main, NOP\n31, 1,main.c, 3, main, NOP\n"));
    // The directory does not exist. The file cannot be opened, and saveLines() must report that
    // instead of creating the path.
    EXPECT_FALSE(trace->saveLines(dir.filePath(QStringLiteral("missing/trace.txt"))));
}

TEST_F(ScriptedTrace, ADataAccessShowsItsAddressAndDataAndIsNoPlaceToGo)
{
    scripted->entries = {{10, 0, "address:0x21a data:0x5", "", 0}};
    host.startSession();
    // With a session that is stopped, the row itself is what remains to keep gotoSource() from
    // moving; it has address 0 and no source line.
    host.state = DebugWindowHost::Stopped;
    trace->update();
    ASSERT_EQ(trace->list()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = trace->list()->topLevelItem(0);
    EXPECT_EQ(row->text(1), QStringLiteral("address:0x21a data:0x5"));
    EXPECT_EQ(row->text(3), QString());
    const int selections = host.selections;
    trace->gotoSource(row);
    EXPECT_EQ(host.selections, selections);
}

TEST_F(ScriptedTrace, SettingsArePushedInOrderOnlyToATargetThatTraces)
{
    host.startSession();
    // The settings arrive at the start of the session: on or off first, then the type, then
    // wrapping.
    EXPECT_EQ(scripted->calls, (QStringList{"enabled 1", "type 1", "wrap 1"}));
    host.endSession();
    scripted->calls.clear();
    // Has to change between the two sessions, because the window asks for the modes when a session
    // starts.
    scripted->caps = 0;
    host.startSession();
    EXPECT_TRUE(scripted->calls.isEmpty());
    std::unique_ptr<VarnelPopupMenu> menu(trace->buildContextMenu());
    // Relies on the ids of the settings running from 0 up to Reset without a gap.
    for (int id = 0; id < TraceWindow::Reset; ++id)
        EXPECT_FALSE(trace->menuEntry(id)->isEnabled()) << id;
    EXPECT_TRUE(trace->menuEntry(TraceWindow::Reset)->isEnabled());
}

TEST_F(ScriptedTrace, CountsSortNumericallyAndSaveInTheDebuggersOrder)
{
    scripted->countList = {{0xF000, 9, "main.c", 12, "main"},
                          {0x1100, 10, "main.c", 9, "init"},
                          {0xF802, 3, "main.c", 12, "main"}};
    counts->update();
    QTreeWidget* list = counts->list();
    // As text "10" would come before "3"; the order shown is that of the numbers.
    EXPECT_EQ(column(list, 0), (QStringList{"3", "9", "10"}));
    EXPECT_EQ(column(list, 1), (QStringList{"0xf802", "0xf000", "0x1100"}));
    counts->list()->setSorting(1, true);
    EXPECT_EQ(column(list, 1), (QStringList{"0x1100", "0xf000", "0xf802"}));
    counts->list()->setSorting(4, true);
    EXPECT_EQ(column(list, 4), (QStringList{"init", "main", "main"}));
    // The lines keep the order in which the debugger gave the counts, although the list is sorted
    // by function by now, and write addresses in decimal: 0xF000 is 61440.
    EXPECT_EQ(counts->displayLines(),
              (QStringList{"9, 61440, main.c, 12, main", "10, 4352, main.c, 9, init", "3, 63490, main.c, 12, main"}));
    counts->reset();
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

}  // namespace
