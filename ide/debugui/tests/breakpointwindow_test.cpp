// The Breakpoints window's model and commands without a program: toggling, groups, finding, the
// walk of Next Breakpoint, the rows of other modes, the dialogs, Chain From, and the exception
// groups of a debugger that reports some.
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "debugger/msp430debugger.h"
#include "ide/debugui/breakpointdialogs.h"
#include "ide/frame/base/varnellistview.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"

namespace {

// The MSP430 debugger reports no exception groups; this one reports one of two exceptions.
class ExceptionDebugger : public MSP430Debugger {
public:
    QStringList exceptionCategories() override { return {QStringLiteral("CPU Exceptions")}; }
    QList<DebuggerExceptionItem> exceptionsOfCategory(int) override
    {
        // The second member says whether the exception is enabled. The names are given out of
        // alphabetical order on purpose of the test below, which expects the window to sort them.
        return {{QStringLiteral("Vacant Memory"), true}, {QStringLiteral("Illegal Opcode"), false}};
    }
    bool exceptionCategoryEnabled(int) override { return true; }
    // Each request is kept as text, such as "Vacant Memory on", so a test can check what the
    // window sent, switched-off exceptions included.
    void setExceptionBreakpoint(const QString& name, bool enabled) override
    {
        calls << name + (enabled ? QStringLiteral(" on") : QStringLiteral(" off"));
    }
    QString stopExceptionName() override { return stopName; }
    QStringList calls;
    // Empty until a test sets it to the exception the program is supposed to have stopped on.
    QString stopName;
};

class BreakpointModel : public ::testing::Test {
protected:
    // Each test gets a new window, made after the settings, the main window and the host double
    // exist.
    void SetUp() override { window = std::make_unique<BreakpointWindow>(); }
    // Gives the texts in the order shown, so comparing them checks the sorting too. A null group
    // gives an empty list, which the loop's condition takes care of.
    QStringList rows(QTreeWidgetItem* group)
    {
        QStringList out;
        for (int i = 0; group && i < group->childCount(); ++i)
            out << group->child(i)->text(0);
        return out;
    }

    guitest::SettingsFile settings;
    FakeMainWindow main;
    debuguitest::DebugHostDouble host;
    // Declared after the doubles, so it is destroyed before them and does not outlive what it may
    // still call.
    std::unique_ptr<BreakpointWindow> window;
    const Path file{QStringLiteral("/src/main.s43")};
};

TEST_F(BreakpointModel, TogglingDeletesAndMakesSourceRowsInTheActiveGroup)
{
    // A new window already holds one group, and that group is the active one.
    ASSERT_EQ(window->list()->topLevelItemCount(), 1);
    BreakpointGroupItem* group = window->activeGroup();
    EXPECT_EQ(group->text(0), QStringLiteral("Breakpoints"));
    EXPECT_TRUE(group->isBold());
    // Toggling makes an enabled row, state 2, where there is none, and deletes the row that is
    // there. A line without a row reports state 1.
    window->toggleBreakpoint(file, 12, 0);
    EXPECT_EQ(rows(group), QStringList{"main.s43, line 12"});
    EXPECT_EQ(window->breakpointState(file, 12, 0), 2);
    EXPECT_EQ(window->breakpointState(file, 13, 0), 1);
    window->toggleBreakpoint(file, 12, 0);
    EXPECT_EQ(rows(group), QStringList{});
    window->toggleBreakpoint(file, 12, 0);
    window->toggleBreakpoint(file, 30, 0);
    EXPECT_EQ(window->findBreakpoint(file, -1, 0)->line, 12) << "line -1 finds the first of the file";
    EXPECT_EQ(window->findBreakpoint(file, 30, 1), nullptr) << "another mode";
    // At least one update for each of the four toggles; more are allowed.
    EXPECT_GE(host.editorUpdates, 4);

    // The active group deleted: the next breakpoint goes into a new "Breakpoints", bold again.
    window->list()->setCurrentItem(group);
    // Set up before the command, because the question box blocks inside deleteBreakpointGroup
    // until it is answered.
    guitest::whenModal([](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            EXPECT_EQ(box->text(), QStringLiteral("Delete breakpoint group 'Breakpoints'?"));
            box->button(QMessageBox::Yes)->click();
        }
    });
    // The group goes together with its rows, so the group pointer must not be used from here on.
    window->deleteBreakpointGroup();
    EXPECT_EQ(window->list()->topLevelItemCount(), 0);
    window->setBreakpoint(file, 5, 0, 2);
    ASSERT_EQ(window->list()->topLevelItemCount(), 1);
    EXPECT_EQ(window->list()->topLevelItem(0)->text(0), QStringLiteral("Breakpoints"));
    EXPECT_TRUE(static_cast<BreakpointGroupItem*>(window->list()->topLevelItem(0))->isBold());
}

// Moved rows sort again by their texts, also when no line number changed its length: "line 20"
// sorts before "line 3", "line 35" after it.
TEST_F(BreakpointModel, EditedLinesMoveRowsAndKeepTheListInTextOrder)
{
    const Path other{QStringLiteral("/src/other.s43")};
    // Toggled out of order, so the order found below is the list's own sorting and not that of
    // insertion.
    for (int line : {3, 20, 9, 10})
        window->toggleBreakpoint(file, line, 0);
    window->toggleBreakpoint(other, 20, 0);
    BreakpointGroupItem* group = window->activeGroup();
    EXPECT_EQ(rows(group), (QStringList{"main.s43, line 10", "main.s43, line 20", "main.s43, line 3",
                                        "main.s43, line 9", "other.s43, line 20"}));
    window->editorLinesChanged(file, 15, 15);
    EXPECT_EQ(rows(group), (QStringList{"main.s43, line 10", "main.s43, line 3", "main.s43, line 35",
                                        "main.s43, line 9", "other.s43, line 20"}));
    // The first changed line counts as moved: the row on 10 itself goes to 13 and the one on 35 to
    // 38, while 9 stays.
    window->editorLinesChanged(file, 10, 3);
    EXPECT_EQ(rows(group), (QStringList{"main.s43, line 13", "main.s43, line 3", "main.s43, line 38",
                                        "main.s43, line 9", "other.s43, line 20"}));
    // Lines 13 to 15 removed: the row at 13 goes, the one on 16 just after them comes to 13, the one
    // at 38 to 35.
    window->toggleBreakpoint(file, 16, 0);
    // The row from 16 lands on 13, a number inside the removed range. It has to survive, so rows
    // are judged by their line before the move, not after it.
    window->editorLinesChanged(file, 13, -3);
    EXPECT_EQ(rows(group), (QStringList{"main.s43, line 13", "main.s43, line 3", "main.s43, line 35",
                                        "main.s43, line 9", "other.s43, line 20"}));
    EXPECT_EQ(window->breakpointState(file, 13, 0), 2) << "the one from line 16";
    EXPECT_EQ(window->breakpointState(file, 16, 0), 1);
}

TEST_F(BreakpointModel, NextBreakpointWrapsToTheFirstRowAndStatesFollowTheCommands)
{
    window->setBreakpoint(file, 1, 0, 2);
    window->setBreakpoint(file, 2, 0, 2);
    BreakpointListItem* second = window->findBreakpoint(file, 2, 0);
    window->list()->setCurrentItem(second);
    window->nextBreakpoint();
    // The second breakpoint is the last row, so the walk starts over at the top of the list, and
    // that is the group and not the first breakpoint.
    EXPECT_EQ(window->list()->currentItem(), window->list()->topLevelItem(0));
    EXPECT_TRUE(host.calls.isEmpty()) << "a group row opens no editor";
    window->list()->setCurrentItem(second);
    window->goToSource();
    // The host double keeps each call as text. This is the first one recorded, so the walk before
    // it opened nothing.
    EXPECT_EQ(host.calls.value(0), QStringLiteral("locateTextEditor /src/main.s43 0 2"));

    // Acts on the current row alone, here the second breakpoint, and takes it from 2 to 3.
    window->toggleBreakpointEnable();
    EXPECT_EQ(second->state(), 3);
    // Disabling a row that is already disabled leaves it at 3; enabling them all then brings it
    // back to 2.
    window->disableAllBreakpoints();
    window->enableAllBreakpoints();
    EXPECT_EQ(second->state(), 2);
    window->deleteAllBreakpoints();
    EXPECT_TRUE(window->breakpoints().isEmpty());
}

TEST_F(BreakpointModel, RowsOfOtherModesAreNotSavedAndGoWithTheSession)
{
    window->setBreakpoint(file, 1, 0, 2);
    window->setBreakpoint(Path(QStringLiteral("0x4000-0x4100")), 3, 2, 2);
    window->setBreakpoint(file, 7, 1, 2);
    ASSERT_EQ(window->breakpoints().size(), 3);
    // "disassembly" comes before "main.s43", so the row made second is listed first.
    EXPECT_EQ(window->breakpoints()[0]->text(0), QStringLiteral("disassembly")) << "rows sort by their text";
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Breakpoints"));
    // Saved while the three rows are still there, so the single element shows that saving itself
    // passes over modes 1 and 2.
    window->saveSession(document, element);
    EXPECT_EQ(element.childNodes().count(), 1);
    // The end of the session removes the rows of modes 1 and 2 and keeps the one of mode 0.
    window->debuggingStopped();
    ASSERT_EQ(window->breakpoints().size(), 1);
    EXPECT_EQ(window->breakpoints()[0]->mode, 0);
}

TEST_F(BreakpointModel, TheDialogEnablesByTypeAndStoresItsNumbers)
{
    BreakpointDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Breakpoint"));
    EXPECT_EQ(dialog.type->currentText(), QStringLiteral("Expression"));
    // Puts the state of eleven widgets into one string, a digit each, so that a single comparison
    // covers the whole dialog and a mismatch shows which widget is wrong.
    auto enabled = [&] {
        QString s;
        // The list's element type is spelled out because widgets of different classes share the
        // loop through their base class.
        for (QWidget* w : std::initializer_list<QWidget*>{dialog.expression, dialog.fileName, dialog.line, dialog.count,
                                                          dialog.action, dialog.hardware, dialog.size, dialog.trigger,
                                                          dialog.value, dialog.mask, dialog.test})
            s += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    // Type 0, for example, reads 0 for the expression, 1 for file, line, count, action and
    // hardware, and 0 for the rest. Types 2 and 3 trade hardware for size and trigger, and type 4
    // adds value, mask and test to these.
    const struct {
        int type;
        const char* enabled;  // expression file line count action hardware size trigger value mask test
        const char* help;
    } rows[] = {
        {1, "11111100000", "<b>Expression</b>"},
        {0, "01111100000", "<b>Source&nbsp;Code</b>"},
        {2, "11111011000", "<b>Ranged</b>"},
        {3, "11111011000", "<b>Ranged</b>"},
        {4, "11111011111", "<b>Valued</b>"},
    };
    for (const auto& r : rows) {
        // The same dialog goes through all the types, so each change must switch off what the one
        // before had switched on.
        dialog.activated(r.type);
        EXPECT_EQ(enabled(), QLatin1String(r.enabled)) << r.type;
        EXPECT_TRUE(dialog.help->text().startsWith(QLatin1String(r.help))) << r.type;
    }
    // The size follows the C prefixes: "0x10" is 16, "010" is octal and gives 8, and an empty
    // field gives 0. A line that is no number, "abc", also becomes 0.
    const struct {
        const char* size;
        const char* count;
        const char* line;
        unsigned length;
        int counter, lineNumber;
    } numbers[] = {{"0x10", "", "abc", 16, 0, 0}, {"010", "3", "12", 8, 3, 12}, {"", "0", "7", 0, 0, 7}};
    // One row takes all three cases, so the last one also shows that an empty size overwrites the
    // 8 stored before it.
    BreakpointListItem row(window->defaultGroup());
    for (const auto& n : numbers) {
        dialog.size->setText(QLatin1String(n.size));
        dialog.count->setText(QLatin1String(n.count));
        dialog.line->setText(QLatin1String(n.line));
        // The number has 33 bits set. The conversion must not fail and give 0; the top bit is cut
        // off and 0xFFFFFFFF remains.
        dialog.value->setText(QStringLiteral("0x1FFFFFFFF"));
        dialog.storeTo(&row);
        EXPECT_EQ(row.length, n.length) << n.size;
        EXPECT_EQ(row.counter, n.counter) << n.count;
        EXPECT_EQ(row.line, n.lineNumber) << n.line;
        EXPECT_EQ(row.value, 0xFFFFFFFFu) << "the low 32 bits only";
    }
    // An edit shows the value and mask in upper-case hexadecimal.
    row.breakType = BreakpointListItem::DataValued;
    row.value = 0xabc;
    row.mask = 0xff;
    BreakpointDialog edit;
    // Filling the dialog also applies the row's type: the test field is enabled, which in the
    // table above is so for type 4 alone.
    window->fillDialog(&edit, &row);
    EXPECT_EQ(edit.value->text(), QStringLiteral("0xABC"));
    EXPECT_EQ(edit.mask->text(), QStringLiteral("0xFF"));
    EXPECT_TRUE(edit.test->isEnabled());
}

TEST_F(BreakpointModel, ChainFromShowsTheChainAndOnlyOkChangesIt)
{
    window->setBreakpoint(file, 1, 0, 2);
    window->setBreakpoint(file, 2, 0, 2);
    window->setBreakpoint(file, 3, 0, 2);
    BreakpointListItem* third = window->findBreakpoint(file, 3, 0);
    // The chain is given by the text of the row it starts from, the same text the dialog lists.
    third->setChainFrom(QStringLiteral("main.s43, line 1"));
    window->list()->setCurrentItem(third);
    guitest::whenModal([](QWidget* w) {
        auto* d = qobject_cast<ChainFromDialog*>(w);
        ASSERT_NE(d, nullptr);
        QTreeWidgetItem* controller = d->list->topLevelItem(0);
        ASSERT_EQ(controller->childCount(), 2);
        EXPECT_EQ(controller->child(0)->checkState(0), Qt::Checked);
        // Checking the second entry has to clear the first, since a breakpoint has one source at
        // most.
        controller->child(1)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(controller->child(0)->checkState(0), Qt::Unchecked) << "one on at most";
        d->close();
    });
    window->chainFrom();
    EXPECT_EQ(third->chainFrom(), QStringLiteral("main.s43, line 1")) << "closing leaves it";
    guitest::whenModal([](QWidget* w) {
        auto* d = qobject_cast<ChainFromDialog*>(w);
        ASSERT_NE(d, nullptr);
        // The dialog is built from the stored chain again, so the choice dropped before has to be
        // made once more, this time with OK.
        d->list->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked);
        d->ok->click();
    });
    window->chainFrom();
    EXPECT_EQ(third->chainFrom(), QStringLiteral("main.s43, line 2"));
    EXPECT_EQ(third->child(0)->text(0), QStringLiteral("main.s43, line 2"));
}

TEST_F(BreakpointModel, ExceptionGroupsComeFromTheDebuggerAndKeepTheirRows)
{
    ExceptionDebugger debugger;
    // The host only borrows this local object, so the pointer is cleared at the end of the test,
    // before the debugger is destroyed and while host and window still exist.
    host.debuggerObject = &debugger;
    window->setBreakpoint(file, 4, 0, 2);
    window->loadFromDebugger();
    BreakpointGroupItem* group = window->findGroup(QStringLiteral("CPU Exceptions"));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->exceptionGroup);
    EXPECT_EQ(window->list()->topLevelItem(1), group) << "exception groups after ordinary ones";
    EXPECT_EQ(rows(group), (QStringList{"Illegal Opcode", "Vacant Memory"}));
    BreakpointListItem* vacant = window->findExpressionBreakpoint(QStringLiteral("Vacant Memory"));
    BreakpointListItem* illegal = window->findExpressionBreakpoint(QStringLiteral("Illegal Opcode"));
    // The debugger's flag becomes the row's state: true gives 2, false gives 3.
    EXPECT_EQ(vacant->state(), 2);
    EXPECT_EQ(illegal->state(), 3);

    host.state = DebugWindowHost::Running;
    EXPECT_EQ(window->applyBreakpoints(), 0) << "exceptions are not counted";
    EXPECT_TRUE(debugger.calls.contains(QStringLiteral("Vacant Memory on")));
    // A disabled exception is sent as well, as an "off", so that the debugger does not keep an
    // earlier setting.
    EXPECT_TRUE(debugger.calls.contains(QStringLiteral("Illegal Opcode off")));
    window->list()->setCurrentItem(illegal);
    // A double click on an exception row turns it from disabled to enabled.
    window->doubleClicked();
    EXPECT_EQ(illegal->state(), 2);
    host.state = DebugWindowHost::Stopped;
    // The row to mark is found by the name the debugger gives for the stop, so the name is set
    // before the window is asked to show it.
    debugger.stopName = QStringLiteral("Illegal Opcode");
    window->showStopBreakpoint();
    EXPECT_TRUE(illegal->hitMark());
    EXPECT_TRUE(illegal->isBold());

    // A session element for an exception row sets its state and makes nothing.
    window->loadFromDebugger();
    // Loading a second time finds the rows by name and adds none, so there are two and not four.
    EXPECT_EQ(group->childCount(), 2);
    QDomDocument document;
    // Three elements: one for the known exception row, one under another tag with a file and line,
    // and one with state 1.
    document.setContent(QStringLiteral("<Breakpoints><BreakpointListItem state=\"3\" group=\"CPU Exceptions\" "
                                       "expression=\"Vacant Memory\"/><Other state=\"2\" line=\"9\" "
                                       "filename=\"/src/main.s43\"/><BreakpointListItem state=\"1\" line=\"10\"/>"
                                       "</Breakpoints>"));
    QDomElement element = document.documentElement();
    host.state = DebugWindowHost::Idle;
    window->loadSession(document, element);
    // The element changed the existing row from 2 to 3; the count below shows that it did not add
    // a second one.
    EXPECT_EQ(vacant->state(), 3);
    EXPECT_EQ(group->childCount(), 2);
    EXPECT_EQ(window->breakpointState(file, 9, 0), 2) << "an unknown tag is read all the same";
    EXPECT_EQ(window->breakpointState(file, 10, 0), 1) << "state 1 is skipped";
    host.debuggerObject = nullptr;
}

}  // namespace
