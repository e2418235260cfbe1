// The EEM windows on real sessions of the fixture program: on the simulator they stay empty; on
// the target over the stand-in TI library they show the triggers the debugger's breakpoints took,
// write a trigger's control word, list the state storage a traced line filled, and lead from a row
// to its source. The clock control editor's values reach the part at the next run.
#include <QTreeWidgetItem>

#include <algorithm>

#include "core/base/hexception.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/targetsui/clockcontroleditor.h"
#include "ide/targetsui/eemwindows.h"
#include "targets/tidll/msp430targetinterface.h"
#include "testsupport/debugui_windows.h"

using namespace debuggerfixture;

namespace {

class EemSessions : public debuguitest::Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        // A fatal assertion leaves only the function it stands in, so the base class may have
        // failed and still returned here. Without this check the session would be used although it
        // was not set up.
        if (HasFatalFailure())
            return;
        host.connectedTarget = session->target.get();
        grid = std::make_unique<EEMWindow>(nullptr);
        storage = std::make_unique<EEMStateStorageWindow>(nullptr);
        triggers = std::make_unique<EEMTriggersWindow>(nullptr);
    }
    void TearDown() override
    {
        grid.reset();
        storage.reset();
        triggers.reset();
        // The session would otherwise be left pointing to a target that is deleted a few lines
        // below, while the base class still has to take it down.
        session->host.target = session->target.get();
        // Null in the simulator test, which does not call connectTi().
        if (ti && ti->isConnected())
            ti->disconnectTarget();
        ti.reset();
        Windows::TearDown();
    }
    // The target over the stand-in library, connected, with the program downloaded; the debugger
    // and the windows use it from now on.
    void connectTi()
    {
        ti = std::make_unique<MSP430TargetInterface>();
        ti->setTargetDllPath(QStringLiteral(KV_BINARY_DIR "/lib/libmsp430standin.so"));
        try {
            ti->connectTarget();
            ti->download(session->loadFile.get(), "program.kvx", false);
        } catch (const HException& e) {
            FAIL() << e.message;
        }
        ASSERT_TRUE(ti->eemAvailable());
        // There are two hosts to switch: the session's, which the debugger works through, and the
        // fixture's, which the windows ask. Changing only one would have the windows show another
        // target than the one being debugged.
        session->host.target = ti.get();
        host.connectedTarget = ti.get();
    }
    unsigned lineAddress(const char* marker)
    {
        // The line is found by a marker in the source text, so the tests do not depend on line
        // numbers.
        return unsigned(debugger->addressOfLine(SymbolicDebuggerInterface::Source, QString(), loops(),
                                                markedLine(kLoopsSource, marker)));
    }
    // Compares with the text of the value column, so the caller has to format the address as the
    // window does, in lower-case hex without padding. The row returned is valid only until the
    // list is filled again.
    QTreeWidgetItem* triggerRow(const QString& value)
    {
        for (int i = 0; i < triggers->list()->topLevelItemCount(); ++i)
            if (triggers->list()->topLevelItem(i)->text(1) == value)
                return triggers->list()->topLevelItem(i);
        return nullptr;
    }
    // Asks at most 50 times, so that a breakpoint that is not reached gives a failed test and not
    // an endless loop.
    bool runUntilStopped(unsigned from)
    {
        ti->goFrom(from, false);
        for (int i = 0; i < 50; ++i)
            if (ti->hasStopped())
                return true;
        return false;
    }

    std::unique_ptr<MSP430TargetInterface> ti;
    std::unique_ptr<EEMWindow> grid;
    std::unique_ptr<EEMStateStorageWindow> storage;
    std::unique_ptr<EEMTriggersWindow> triggers;
};

TEST_F(EemSessions, OnTheSimulatorAllThreeWindowsStayEmpty)
{
    grid->update();
    storage->update();
    triggers->update();
    for (int k = 0; k < EEMWindow::kRows; ++k)
        for (int c = 0; c < 5; ++c)
            EXPECT_TRUE(grid->list()->topLevelItem(k)->text(c).isEmpty());
    EXPECT_EQ(storage->list()->topLevelItemCount(), 0);
    EXPECT_EQ(triggers->list()->topLevelItemCount(), 0);
}

TEST_F(EemSessions, TheTriggersOfTwoBreakpointsShowDecodedAndAnEditedControlWordReachesThePart)
{
    connectTi();
    for (const char* where : {"inner", "main"})
        ASSERT_NE(
            debugger->setExpressionBreakpoint(nullptr, QLatin1String(where), 0, false, true, 0, 0, 0, false, false),
            nullptr)
            << where;
    triggers->update();
    // The list has a row for each trigger of the part, used or not. That makes the row index equal
    // to the trigger number, on which topLevelItem(n) relies below.
    ASSERT_EQ(triggers->list()->topLevelItemCount(), ti->triggerCount());
    QTreeWidgetItem* inner = triggerRow(QStringLiteral("0x%1").arg(kInner, 0, 16));
    QTreeWidgetItem* mainRow = triggerRow(QStringLiteral("0x%1").arg(kMain, 0, 16));
    ASSERT_TRUE(inner && mainRow);
    for (QTreeWidgetItem* row : {inner, mainRow}) {
        const int n = row->text(0).toInt();
        EXPECT_EQ(row->text(2), QStringLiteral("MAB"));
        EXPECT_EQ(row->text(3), QStringLiteral("=="));
        EXPECT_EQ(row->text(4), QStringLiteral("IFetch"));
        // The combination mask has just the trigger's own bit: trigger 2 shows 1 << 2, which is
        // 0x4.
        EXPECT_EQ(row->text(6), QStringLiteral("0x%1").arg(1 << n, 0, 16)) << "a combination of its own";
        EXPECT_EQ(row->text(7), QStringLiteral("Yes"));
    }

    // "Read & DMA" and ">=" on the bus the trigger has: the part holds 0x006C.
    const int n = inner->text(0).toInt();
    // The trigger number was read from the row beforehand, since inner must not be used after
    // this. Selecting the row also fills the property set that is fetched next.
    triggers->list()->setCurrentItem(inner);  // the rows are made again from here on
    PropertyValueList* pane = host.propertySets[QStringLiteral("variable-properties")].get();
    ASSERT_NE(pane, nullptr);
    pane->at(EEMTriggersWindow::Modifier)->setValueText(QStringLiteral("Read & DMA"));
    pane->at(EEMTriggersWindow::Comparison)->setValueText(QStringLiteral(">="));
    triggers->valueChanged(nullptr);
    // A trigger takes eight register addresses, with its control word at offset 2: for trigger 1
    // that is 8 * 1 + 2 = 10.
    EXPECT_EQ(ti->readEemRegister(8 * n + 2), 0x006C);
    triggers->update();
    EXPECT_EQ(triggers->list()->topLevelItem(n)->text(4), QStringLiteral("Read & DMA"));
    EXPECT_EQ(triggers->list()->topLevelItem(n)->text(3), QStringLiteral(">="));

    // The grid shows the same register file.
    grid->update();
    EXPECT_EQ(grid->list()->topLevelItem(n)->text(2), QStringLiteral("0x006c"));
    // A grid row covers eight addresses and its first value column starts at offset 0, so register
    // 0x80 lies in row 0x80 / 8 = 16. The control word at offset 2 is therefore in the column
    // after it.
    EXPECT_EQ(grid->list()->topLevelItem(16)->text(1), QString::asprintf("0x%04x", ti->readEemRegister(0x80)));

    // A row's value leads to its source.
    host.calls.clear();
    // Looked up afresh, because the update above has replaced the rows that mainRow pointed to.
    triggers->list()->setCurrentItem(triggerRow(QStringLiteral("0x%1").arg(kMain, 0, 16)));
    triggers->locateAddress();
    QString file;
    const int line = debugger->lineOfAddress(SymbolicDebuggerInterface::Source, kMain, 0, &file);
    ASSERT_GT(line, 0);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("locateTextEditor %1 0 %2").arg(file).arg(line)});
}

TEST_F(EemSessions, TheStateStorageListsTheEntriesOfATracedLine)
{
    connectTi();
    TargetBreakpoint traced, parked;
    traced.address = lineAddress("tick");
    // The traced breakpoint records an entry and lets the program go on; the one at "parked" keeps
    // the default action and ends the run.
    traced.action = TargetBreakpoint::Trace;
    parked.address = lineAddress("parked");
    ASSERT_TRUE(ti->setBreakpoint(&traced));
    ASSERT_TRUE(ti->setBreakpoint(&parked));
    ti->setTraceEnabled(true);
    ASSERT_TRUE(runUntilStopped(session->symbol(QStringLiteral("loops"))));

    storage->update();
    const int rows = storage->list()->topLevelItemCount();
    EXPECT_EQ(rows, 5) << "the loop runs five times";
    QStringList listed, stored;
    for (int k = 0; k < rows; ++k) {
        QTreeWidgetItem* row = storage->list()->topLevelItem(k);
        EXPECT_EQ(row->text(0), QString::number(k));
        EXPECT_EQ(row->text(1), QStringLiteral("0x%1").arg(traced.address, 0, 16));
        listed << row->text(1) + QLatin1Char(' ') + row->text(2);
    }
    // Entries are read through a cursor that nextTraceEntry() moves on, so it is set back to the
    // first one before the target's own record is compared with the window's rows.
    ti->rewindTrace();
    uint32_t address = 0, value = 0, cycles = 0;
    while (ti->nextTraceEntry(&address, &value, &cycles))
        stored << QStringLiteral("0x%1 0x%2").arg(address, 0, 16).arg(value, 0, 16);
    EXPECT_EQ(listed, stored);

    // Double-clicking an entry shows the traced line.
    host.calls.clear();
    QTreeWidgetItem* first = storage->list()->topLevelItem(0);
    ASSERT_NE(first, nullptr);
    // The signal is emitted directly, which tests the window's reaction without needing a visible
    // row to click on.
    Q_EMIT storage->list()->itemDoubleClicked(first, 0);
    EXPECT_EQ(
        host.calls,
        QStringList{QStringLiteral("locateTextEditor %1 0 %2").arg(loops()).arg(markedLine(kLoopsSource, "tick"))});
}

TEST_F(EemSessions, TheClockControlEditorsValuesReachTheNextRun)
{
    connectTi();
    const int level = ti->clockControlLevel();
    ASSERT_GT(level, 0) << "the stand-in part has clock control";
    guitest::whenModal([](QWidget* w) {
        auto* d = static_cast<ClockControlEditor*>(w);
        QTreeWidgetItem* general = d->list()->topLevelItem(0);
        // Inverting the boxes, rather than setting them to fixed states, makes the new value
        // differ from the old one whatever the target started with.
        for (int j = 0; j < general->childCount(); ++j)
            general->child(j)->setCheckState(
                0, general->child(j)->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        d->accept();
    });
    const int before = ti->generalClockControl;
    ASSERT_TRUE(ClockControlEditor::editTarget(ti.get(), nullptr));
    EXPECT_NE(ti->generalClockControl, before);
    TargetBreakpoint parked;
    parked.address = lineAddress("parked");
    ASSERT_TRUE(ti->setBreakpoint(&parked));
    // The editor changes only the target object's values; they are written to the part when it
    // runs, so the registers are read after a run to a breakpoint.
    ASSERT_TRUE(runUntilStopped(session->symbol(QStringLiteral("loops"))));
    // One bit, which depends on the level, is left out of what the register is expected to hold:
    // at level 2 a setting of 0x2F would be read back as 0x0F.
    const int expected = ti->generalClockControl & ~(level == 1 ? 0x08 : 0x20);
    EXPECT_EQ(ti->readEemRegister(0x89), expected);
    // The module clock register is compared only at level 2; at other levels the general one is
    // the whole check.
    if (level == 2) {
        EXPECT_EQ(ti->readEemRegister(0x8B), ti->moduleClockControl);
    }
    // The grid shows it where the register lies.
    grid->update();
    // 0x88 / 8 is row 17, and offset 0 within it is the first value column.
    EXPECT_EQ(grid->list()->topLevelItem(0x88 / 8)->text(1), QString::asprintf("0x%04x", expected));
}

}  // namespace
