// The EEM windows over a register file double: the decoding of control words, the grid's reads
// and in-place writes, the state storage from its oldest entry, the triggers written field by
// field, numbers that are refused, and targets whose EEM cannot be used.
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <map>
#include <memory>
#include <vector>

#include "ide/frame/base/varnellistview.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/options/propertylistitems.h"
#include "ide/options/propertylistview.h"
#include "ide/targetsui/eemwindows.h"
#include "testsupport/debugui_doubles.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"
#include "testsupport/targetsui_doubles.h"

namespace {

using Writes = std::vector<std::pair<int, int>>;

// The text of the next message box, which is answered (the answer may come after the catcher
// went, so the text is shared).
struct WarningCatcher {
    // The default initialiser of shown runs before this body, so the handler copies a live
    // pointer. It must not capture this instead: where no box comes up, the catcher is gone at the
    // end of its loop round while the handler may still be waiting.
    WarningCatcher()
    {
        guitest::whenModal([shown = shown](QWidget* w) {
            // A modal widget of another kind is neither read nor closed, and text() then stays
            // empty.
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                *shown = box->text();
                box->accept();
            }
        });
    }
    // Empty means that no box has been caught so far; the tests wait for, or rule out, a box by
    // that.
    QString text() const { return *shown; }
    std::shared_ptr<QString> shown = std::make_shared<QString>();
};

// Takes all columns from the left, the address or number in column 0 included, so that a whole row
// compares with one list. Callers cut leading columns off with mid().
QStringList rowTexts(QTreeWidgetItem* row)
{
    QStringList out;
    for (int c = 0; c < row->columnCount(); ++c)
        out << row->text(c);
    return out;
}

// Takes control words apart and puts them together again. Bit 0 is the bus, 0x18 the comparison
// and 0x66 the modifier: 0x006C has bit 0 clear (MAB), 0x08 (">=") and 0x64 ("Read & DMA"), while
// 0x0019 has bit 0 set (MDB), 0x18 ("!=") and no modifier bit, which reads as IFetch.
TEST(EemDecoding, ControlWordsShowAndComeBackFromTheirTexts)
{
    struct Case {
        int control;
        const char *bus, *comparison, *modifier;
    } cases[] = {
        {0x0019, "MDB", "!=", "IFetch"},         {0x0026, "MAB", "==", "Write"},
        {0x006C, "MAB", ">=", "Read & DMA"},     {0x0053, "MDB", "<=", "DMA (Read or Write)"},
        {0x0046, "MAB", "==", "Write & No DMA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(eem::busText(c.control), QLatin1String(c.bus));
        EXPECT_EQ(eem::comparisonText(c.control), QLatin1String(c.comparison));
        EXPECT_EQ(eem::modifierText(c.control), QLatin1String(c.modifier));
        // Only the low seven bits are built from the three texts, hence the mask on the expected
        // side.
        EXPECT_EQ(eem::controlWord(QLatin1String(c.bus), QLatin1String(c.comparison), QLatin1String(c.modifier)),
                  c.control & 0x7F);
    }
    // Every modifier's bits give it back, and only bits of the mask 0x66.
    const QStringList modifiers = eem::modifierTexts();
    // The mask 0x66 has four bits, so 16 different values within it are all there are: with the
    // check for repeats below, no combination is left without a text.
    ASSERT_EQ(modifiers.size(), 16);
    QList<int> seen;
    for (const QString& m : modifiers) {
        const int bits = eem::controlWord(QStringLiteral("MAB"), QStringLiteral("=="), m);
        EXPECT_EQ(bits & ~0x66, 0) << m.toStdString();
        // 0x19 sets every bus and comparison bit; none of them may change the modifier that is
        // read.
        EXPECT_EQ(eem::modifierText(bits | 0x19), m);
        EXPECT_FALSE(seen.contains(bits));
        seen << bits;
    }
    // A text that is not known adds no bits. The resulting 0 is also the word for MAB, "==" and
    // IFetch, so a caller cannot tell the two apart.
    EXPECT_EQ(eem::controlWord(QStringLiteral("?"), QStringLiteral("=<"), QStringLiteral("Fetch")), 0);
}

// Holds the host and board doubles that the windows work against. The windows are made in the test
// bodies with a null parent and are never handed the host; being locals, they go before these
// members do.
class EemWindows : public ::testing::Test {
protected:
    void SetUp() override { host.connectedTarget = &board; }
    // Opens the in-place editor of a cell and returns it, or null when the cell takes no edit. The
    // search finds any line edit below the view, so an earlier editor must be gone by then; the
    // wait at the end of type() sees to that.
    QLineEdit* editCell(VarnelListView* view, QTreeWidgetItem* row, int column)
    {
        view->setCurrentItem(row, column);
        view->editItem(row, column);
        return view->findChild<QLineEdit*>();
    }
    void type(QLineEdit* editor, const QString& text)
    {
        editor->selectAll();
        // Needed for the empty text: keyClicks() then sends no key at all, and without this Delete
        // the old contents would be committed instead.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on a queued call after Return, so the events have to run before a
        // write or a new cell text can be checked.
        QTest::qWait(0);
    }

    debuguitest::DebugHostDouble host;
    EemBoard board;
};

TEST_F(EemWindows, TheGridReadsEveryCellAtItsReadAddressAndWritesTheEditedRegister)
{
    // Each register holds 0x1000 plus its own address, so a cell's text tells which register it
    // came from. 0x14 gets a value out of that pattern for the cell that is edited later.
    for (int a = 0; a < 0x100; a += 2)
        board.regs[a] = 0x1000 + a;
    board.regs[0x14] = 0xBEEF;
    EEMWindow window(nullptr);
    // 32 rows of four registers, two bytes apart, cover 0x00 to 0xFE. The rows are there before
    // the first update, which then makes 32 * 4 = 128 reads.
    ASSERT_EQ(window.list()->topLevelItemCount(), 32);
    EXPECT_EQ(window.list()->headerItem()->text(4), QStringLiteral("+6"));
    window.update();
    ASSERT_EQ(board.reads.size(), 128u);
    // The grid reads with bit 0 of the address set, while its writes go to the even address: the
    // edit below arrives at 0x14.
    for (int a : board.reads)
        EXPECT_EQ(a & 1, 1) << a;
    EXPECT_EQ(rowTexts(window.list()->topLevelItem(2)), (QStringList{"0x10", "0x1010", "0x1012", "0xbeef", "0x1016"}));
    EXPECT_EQ(window.list()->topLevelItem(31)->text(0), QStringLiteral("0xf8"));
    EXPECT_EQ(window.list()->topLevelItem(0)->text(1), QStringLiteral("0x1000"));

    window.resize(400, 600);
    window.show();
    QTreeWidgetItem* row = window.list()->topLevelItem(2);
    EXPECT_EQ(editCell(window.list(), row, 0), nullptr) << "the address column is not edited";
    // Column 3 of row 2 is register 2 * 8 + (3 - 1) * 2 = 0x14.
    QLineEdit* editor = editCell(window.list(), row, 3);
    ASSERT_NE(editor, nullptr);
    type(editor, QStringLiteral("0x1234"));
    EXPECT_EQ(board.writes, (Writes{{0x14, 0x1234}}));
    EXPECT_EQ(row->text(3), QStringLiteral("0x1234")) << "the typed text stays until the next update";

    // Text that is no 16-bit number is refused, and the cell shows what the register holds.
    for (const char* bad : {"zz", "", "0x10000", "-1", "12ab"}) {
        SCOPED_TRACE(bad);
        // Drops the accepted write, or that of an earlier round, so that the empty list below
        // speaks for this text alone.
        board.writes.clear();
        // Must be in place before type(), because the box can come up while that function runs the
        // events.
        WarningCatcher warning;
        editor = editCell(window.list(), row, 3);
        ASSERT_NE(editor, nullptr);
        type(editor, QLatin1String(bad));
        ASSERT_TRUE(guitest::waitFor([&] { return !warning.text().isEmpty(); }, 2000));
        EXPECT_EQ(warning.text(), QStringLiteral("'%1' is not a 16-bit number: nothing was written.").arg(bad));
        EXPECT_TRUE(board.writes.empty());
        // 0x1234 is the value accepted above, so a refused text falls back to the register's
        // present contents and not to the 0xbeef of the last update.
        EXPECT_EQ(row->text(3), QStringLiteral("0x1234"));
    }
}

TEST_F(EemWindows, WithoutAUsableEemNothingIsReadOrWrittenAndTheContentsStay)
{
    board.triggers = 2;
    // Register 0 shows up in both windows: as the first cell of the grid and as the Value of
    // trigger 0.
    board.regs[0x00] = 0x4000;
    EEMWindow grid(nullptr);
    EEMTriggersWindow triggers(nullptr);
    grid.update();
    triggers.update();
    ASSERT_EQ(triggers.list()->topLevelItemCount(), 2);
    // valueChanged() works on the selected trigger. Without a selection, the missing writes below
    // would prove nothing about the EEM.
    triggers.list()->setCurrentItem(triggers.list()->topLevelItem(0));
    ASSERT_EQ(triggers.currentTrigger(), 0);

    BoardTarget plain(QStringLiteral("No EEM"));
    // Connected, so that the lacking EEM interface is the one thing that can stop the windows.
    plain.connected = true;
    struct Setting {
        const char* what;
        std::function<void()> apply;
    } settings[] = {
        {"unusable", [&] { board.usable = false; }},
        {"disconnected", [&] { board.connected = false; }},
        {"no target", [&] { host.connectedTarget = nullptr; }},
        {"no EEM interface", [&] { host.connectedTarget = &plain; }},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.what);
        // Undoes the previous setting first, so that each round has a single reason to fail.
        board.usable = board.connected = true;
        host.connectedTarget = &board;
        s.apply();
        board.reads.clear();
        board.writes.clear();
        // The register moves away from what the windows show; a read that slipped through would
        // turn up as 0x5000 in the cell.
        board.regs[0x00] = 0x5000;
        grid.update();
        triggers.update();
        EXPECT_TRUE(board.reads.empty());
        EXPECT_EQ(grid.list()->topLevelItem(0)->text(1), QStringLiteral("0x4000"));
        EXPECT_EQ(triggers.list()->topLevelItemCount(), 2);

        // Setting an item's text raises the same change signal as a finished in-place edit, so
        // this goes down the grid's write path without an editor.
        grid.list()->topLevelItem(0)->setText(2, QStringLiteral("0x1"));
        triggers.property(0, EEMTriggersWindow::Value)->setValueText(QStringLiteral("0x1234"));
        triggers.valueChanged(nullptr);
        EXPECT_TRUE(board.writes.empty());
        // The value goes back to what was last read, 0x4000, and not to the 0x5000 now in the
        // register, since nothing may be read here.
        EXPECT_EQ(triggers.property(0, EEMTriggersWindow::Value)->valueText(), QStringLiteral("0x4000"))
            << "the edit that was not written is undone";
        // A flag left set would send the abandoned edit to the target on a later valueChanged().
        EXPECT_FALSE(triggers.property(0, EEMTriggersWindow::Value)->changed);
        board.regs[0x00] = 0x4000;
    }
}

// Eight slots of four words each are listed in order of age. The count is the word at 0x9B divided
// by 0x400, at most 8: 0x0C00 gives 3, and 0xFC00 would give 63. With 0x0200 also set in the word
// at 0x9F, all eight are listed and the count names the oldest slot: 0x0C00 starts at slot 3,
// 0x2000 at 8 % 8 = 0.
TEST_F(EemWindows, TheStateStorageListsFromTheOldestEntry)
{
    for (int s = 0; s < 8; ++s) {
        board.slots[s][0] = 0x1100 + 2 * s;
        board.slots[s][1] = 0xA000 + s;
    }
    board.slots[1][2] = 0xA5;  // IFetch, Byte/Word, PUC, Break Trigger
    board.slots[1][3] = 1;
    struct Case {
        int control, address;
        int entries, firstSlot;
    } cases[] = {
        {0x0100, 0x0C00, 3, 0}, {0x0300, 0x0C00, 8, 3},
        {0x0000, 0x0C00, 0, 0}, {0x0100, 0xFC00, 8, 0},  // a count beyond the buffer
        {0x0300, 0x2000, 8, 0},
    };
    EEMStateStorageWindow window(nullptr);
    EXPECT_EQ(window.list()->columnCount(), 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control * 0x10000 + c.address);
        board.views[0x9F] = c.control;
        board.views[0x9B] = c.address;
        board.writes.clear();
        window.update();
        ASSERT_EQ(window.list()->topLevelItemCount(), c.entries);
        for (int k = 0; k < c.entries; ++k) {
            QTreeWidgetItem* row = window.list()->topLevelItem(k);
            // Wraps round the end of the buffer: from slot 3, row 4 shows slot 7 and row 5 slot 0.
            const int slot = (c.firstSlot + k) % 8;
            EXPECT_EQ(row->text(0), QString::number(k));
            EXPECT_EQ(row->text(1), QStringLiteral("0x%1").arg(0x1100 + 2 * slot, 0, 16));
            EXPECT_EQ(row->text(2), QStringLiteral("0xa00%1").arg(slot));
        }
        // With no entries no slot address need be written, and front() on an empty vector is
        // undefined. Otherwise the first write selects word 0 of the oldest slot: slot 3 begins at
        // word 12.
        if (c.entries) {
            EXPECT_EQ(board.writes.front(), std::make_pair(0x9A, c.firstSlot * 4));
        }
    }
    // Entry 1 of the first case: the status bits of word 2 and bit 0 of word 3.
    board.views[0x9F] = 0x0100;
    board.views[0x9B] = 0x0C00;
    board.writes.clear();
    window.update();
    // The columns after number, address and data run from bit 0 upwards. 0xA5 has bits 0, 2, 5 and
    // 7, which gives Yes, No, Yes, No, No, Yes, No, Yes; the ninth column is word 3.
    EXPECT_EQ(rowTexts(window.list()->topLevelItem(1)).mid(3),
              (QStringList{"Yes", "No", "Yes", "No", "No", "Yes", "No", "Yes", "Yes"}));
    EXPECT_EQ(rowTexts(window.list()->topLevelItem(0)).mid(3), QStringList(9, QStringLiteral("No")));
    std::vector<int> addresses;
    // Of all writes, only those to 0x9A choose a word. Three entries of four words give 0 to 11,
    // each chosen once and in order.
    for (auto [a, v] : board.writes)
        if (a == 0x9A)
            addresses.push_back(v);
    EXPECT_EQ(addresses, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// Trigger n has its registers from 8 * n: value, control word, mask and combination, two bytes
// apart. So 0x0A is the control word of trigger 1 and 0x14 the mask of trigger 2. The CPU stop of
// all triggers shares register 0x80, one bit for each.
TEST_F(EemWindows, TriggersShowDecodedAndWriteOnlyTheFieldsThatChanged)
{
    board.triggers = 4;
    board.regs[0x00] = 0x4010;
    board.regs[0x02] = 0x0019;
    board.regs[0x06] = 0x0001;
    board.regs[0x0A] = 0x0026;
    board.regs[0x14] = 0x00FF;
    board.regs[0x80] = 0x0001;
    EEMTriggersWindow window(nullptr);
    EXPECT_EQ(window.list()->headerItem()->text(6), QStringLiteral("AND"));
    window.update();
    ASSERT_EQ(window.list()->topLevelItemCount(), 4);
    EXPECT_EQ(rowTexts(window.list()->topLevelItem(0)),
              (QStringList{"0", "0x4010", "MDB", "!=", "IFetch", "0x0", "0x1", "Yes"}));
    EXPECT_EQ(rowTexts(window.list()->topLevelItem(1)),
              (QStringList{"1", "0x0", "MAB", "==", "Write", "0x0", "0x0", "No"}));
    for (int a : board.reads)
        EXPECT_EQ(a & 1, 0) << "the triggers are read at their own addresses";

    // The selected row's properties go to the pane under one set name.
    window.list()->setCurrentItem(window.list()->topLevelItem(2));
    EXPECT_EQ(window.currentTrigger(), 2);
    EXPECT_EQ(host.titles[QStringLiteral("variable-properties")], QStringLiteral("Trigger No 2 Properties"));
    EXPECT_EQ(host.shownSet, QStringLiteral("variable-properties"));
    // Borrowed from the host, and good only until another row is selected; the loop below
    // therefore fetches it again each time.
    PropertyValueList* pane = host.propertySets[QStringLiteral("variable-properties")].get();
    ASSERT_NE(pane, nullptr);
    QStringList names;
    for (PropertyValue* v : *pane)
        names << v->definition()->name();
    // The order matters: a Field serves as index into this list, and the same field stands in
    // column 1 + field, after the trigger number.
    EXPECT_EQ(names,
              (QStringList{"Value", "Bus", "Comparison", "Trigger Modifier", "Mask", "Combination", "CPU Stop"}));
    EXPECT_EQ(pane->at(4)->valueText(), QStringLiteral("0xff"));

    // The edits build on each other. CPU stop for trigger 3 turns 0x0001 into 0x0009, from which
    // clearing trigger 0 leaves 0x0008. Modifier and comparison share the control word, so two
    // fields make one write: 0x64 | 0x08 = 0x6C. "017" is read as octal, 15.
    struct Edit {
        int trigger;
        std::vector<std::pair<EEMTriggersWindow::Field, const char*>> fields;
        Writes written;
    } edits[] = {
        {2, {{EEMTriggersWindow::Mask, "0xff00"}}, {{0x14, 0xFF00}}},
        {3, {{EEMTriggersWindow::CpuStop, "Yes"}}, {{0x80, 0x0009}}},
        {0, {{EEMTriggersWindow::CpuStop, "No"}}, {{0x80, 0x0008}}},
        {1, {{EEMTriggersWindow::Modifier, "Read & DMA"}, {EEMTriggersWindow::Comparison, ">="}}, {{0x0A, 0x006C}}},
        {1, {{EEMTriggersWindow::Value, "017"}, {EEMTriggersWindow::Combination, "3"}}, {{0x08, 15}, {0x0E, 3}}},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.trigger);
        window.list()->setCurrentItem(window.list()->topLevelItem(e.trigger));
        pane = host.propertySets[QStringLiteral("variable-properties")].get();
        for (auto [field, text] : e.fields)
            pane->at(field)->setValueText(QLatin1String(text));
        board.writes.clear();
        // The argument may be null: the window finds the edits in the selected trigger's own
        // values.
        window.valueChanged(nullptr);
        EXPECT_EQ(board.writes, e.written);
        QTreeWidgetItem* row = window.list()->topLevelItem(e.trigger);
        for (auto [field, text] : e.fields)
            EXPECT_EQ(row->text(1 + field), QLatin1String(text));
        EXPECT_EQ(window.list()->currentItem(), row) << "the edited row stays selected";
        board.writes.clear();
        window.valueChanged(nullptr);
        EXPECT_TRUE(board.writes.empty()) << "nothing changed since";
    }

    // A number that is not one (yet: the pane reports every keystroke) is not written, and the
    // trigger keeps what the target holds: the other field changed with it is not written either.
    // The status bar says why, with no box in the way of the typing.
    FakeMainWindow main;
    window.list()->setCurrentItem(window.list()->topLevelItem(2));
    struct Bad {
        EEMTriggersWindow::Field field;
        const char *text, *name;
    } bads[] = {
        {EEMTriggersWindow::Value, "zz", "Value"},
        {EEMTriggersWindow::Mask, "0x10000", "Mask"},
        {EEMTriggersWindow::Combination, "-1", "Combination"},
        {EEMTriggersWindow::Value, "", "Value"},
        {EEMTriggersWindow::Mask, "0xff00 1", "Mask"},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.text);
        const QString before = window.property(2, b.field)->valueText();
        window.property(2, b.field)->setValueText(QLatin1String(b.text));
        // A change that would be valid alone, made to show that one bad number holds back the
        // whole trigger.
        window.property(2, EEMTriggersWindow::Bus)->setValueText(QStringLiteral("MDB"));
        board.writes.clear();
        main.messages.clear();
        WarningCatcher warning;
        window.valueChanged(nullptr);
        // Gives a box opened from the event loop the time to appear; without the wait its absence
        // would mean little.
        QTest::qWait(50);
        EXPECT_EQ(warning.text(), QString()) << "no box";
        EXPECT_EQ(main.messages, QStringList{QStringLiteral("3 '%1' is not a 16-bit number: the trigger's %2 was not written.")
                                                 .arg(QString::fromLatin1(b.text).trimmed(), QLatin1String(b.name))});
        EXPECT_TRUE(board.writes.empty());
        EXPECT_EQ(window.list()->topLevelItem(2)->text(1 + b.field), before);
        // The row still shows the target's bus, but the property keeps the pending "MDB". That is
        // why the valueChanged() after the loop, with all numbers good again, writes it.
        EXPECT_EQ(window.list()->topLevelItem(2)->text(2), QStringLiteral("MAB"));
        // Typing on to a number writes it.
        window.property(2, b.field)->setValueText(before);
    }
    board.writes.clear();
    window.valueChanged(nullptr);
    EXPECT_EQ(window.list()->topLevelItem(2)->text(2), QStringLiteral("MDB"));
    EXPECT_FALSE(board.writes.empty());
}

TEST_F(EemWindows, ThePropertiesPanesChoiceWritesTheControlWord)
{
    // Passes the sets on to a real properties pane, so that a choice made in the pane's own editor
    // travels the whole way to the register.
    struct PaneHost : debuguitest::DebugHostDouble {
        void addPropertySet(const QString& name, QWidget* owner, const QString& title, PropertyValueList* list,
                            bool show) override
        {
            pane.addPropertySet(name, owner, title, list, show);
        }
        PropertiesWindow pane;
    } paneHost;
    // SetUp() gave the board to the fixture's host only; this second host needs it too.
    paneHost.connectedTarget = &board;
    board.triggers = 2;
    board.regs[0x0A] = 0x0001;  // MDB
    EEMTriggersWindow window(nullptr);
    window.update();
    window.list()->setCurrentItem(window.list()->topLevelItem(1));
    ASSERT_EQ(paneHost.pane.currentSet(), QStringLiteral("variable-properties"));
    PropertyListView* grid = paneHost.pane.grid();
    auto* row =
        static_cast<PropertyListViewItem*>(grid->rowOf(window.property(1, EEMTriggersWindow::Modifier)->definition()));
    ASSERT_NE(row, nullptr);
    row->createEditor();
    QComboBox* choice = row->comboBox();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->count(), 16);
    const int index = choice->findText(QStringLiteral("Write & DMA"));
    choice->setCurrentIndex(index);
    board.writes.clear();
    // QComboBox emits activated() for a user's choice and not for setCurrentIndex(), so the signal
    // is sent by hand, after the writes were cleared.
    Q_EMIT choice->activated(index);
    // The modifier gives 0x66 and the MDB already in the register keeps bit 0, hence 0x67.
    EXPECT_EQ(board.writes, (Writes{{0x0A, 0x0067}}));
    // The editor belongs to a row of the present list, so it is closed before the next selection
    // replaces that list.
    row->closeEditor();

    // Another trigger replaces the list the pane holds; the first trigger's values stay the window's.
    window.list()->setCurrentItem(window.list()->topLevelItem(0));
    EXPECT_EQ(window.property(1, EEMTriggersWindow::Modifier)->valueText(), QStringLiteral("Write & DMA"));
}

TEST_F(EemWindows, TheTriggerCountIsBoundedByTheWindowsTable)
{
    EEMTriggersWindow window(nullptr);
    // The first pair is spelled out because the list's type is deduced from it; bare braces give
    // nothing to deduce from. The same window takes all the counts, so it must drop rows as well
    // as add them, and a negative count shows none.
    for (auto [claimed, shown] : {std::pair{42, 16}, {16, 16}, {0, 0}, {-3, 0}}) {
        board.triggers = claimed;
        window.update();
        EXPECT_EQ(window.list()->topLevelItemCount(), shown) << claimed;
    }
}

TEST(EemEntries, TheMainWindowFindsEachWindowWithItsActionAndCaption)
{
    debuguitest::DebugHostDouble host;
    QStringList names;
    for (const eem::WindowEntry& e : eem::windowEntries()) {
        // Made without a parent, so the pointer here is the owner.
        std::unique_ptr<DisplayWindow> w(e.create(nullptr));
        EXPECT_EQ(w->windowTitle(), QLatin1String(e.caption));
        // The entry's name has to equal the class name known to the meta-object; renaming a window
        // class means changing its entry too.
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), QLatin1String(e.registryName));
        EXPECT_FALSE(eem::showActionIcon(e).pixmap(16, 16).isNull());
        names << QLatin1String(e.actionName) + QLatin1Char('/') + QLatin1String(e.menuText);
    }
    // The order of the entries is fixed here as well, and so is the ampersand that makes g the
    // mnemonic.
    EXPECT_EQ(names, (QStringList{"ShowEEMWindow/EEM Re&gisters", "ShowEEMStateStorageWindow/EEM State Storage",
                                  "ShowEEMTriggersWindow/EEM Triggers"}));
}

}  // namespace
