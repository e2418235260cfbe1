// Watches on a real session of the fixture program, stopped in inner: values against mspdebug's
// dump of the same memory, structures and pointers opened, changes in red, the display formats
// against Python's format(), and every way of writing a value back.
#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QProcess>
#include <QRegularExpression>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ide/debugui/debugui_limits.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_index.h"
#include "testsupport/msp430_table.h"
#include "testsupport/debugui_windows.h"

using namespace debuggerfixture;
using debuguitest::Windows;

namespace {

// "0x" and the value in hexadecimal, two digits per byte: what the default format shows.
QString hex(unsigned value, int bytes) { return QStringLiteral("0x%1").arg(value, 2 * bytes, 16, QLatin1Char('0')); }

// Starts each test at a stop in inner with known bytes in the record array, so the expected values
// do not depend on what the program computed.
class WatchValues : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        if (HasFatalFailure())
            return;
        stopInInner();
        // Written after the stop, as the program running up to inner could otherwise overwrite the
        // bytes.
        session->target->memory()->writeBytes(kRecs, sizeof kRecordBytes, kRecordBytes);
    }
    // Adds the watch and opens the row of the path as a user does.
    VariableViewItem* open(VariableViewItem* row)
    {
        // Passes a missing row on, so open(watched(...)) can be nested and the test checks the
        // result once at the end.
        if (!row)
            return nullptr;
        // The path is kept because opening a row may rebuild the list; the row is then looked up
        // again instead of trusting the old pointer.
        const QString path = row->path();
        row->setExpanded(true);
        return watch->view()->itemOf(path);
    }
    // Gives the row of a new watch, or null if the view has none under that text; the expression
    // itself serves as the path.
    VariableViewItem* watched(const QString& expression)
    {
        watch->addWatch(expression);
        return watch->view()->itemOf(expression);
    }
};

TEST_F(WatchValues, AgreeWithMspdebugsDumpOfTheSameMemory)
{
    VariableViewItem* origin = open(watched(QStringLiteral("origin")));
    VariableViewItem* table = open(watched(QStringLiteral("table")));
    VariableViewItem* name = open(watched(QStringLiteral("name")));
    VariableViewItem* recs = open(watched(QStringLiteral("recs")));
    VariableViewItem* pr = open(watched(QStringLiteral("pr")));
    ASSERT_TRUE(origin && table && name && recs && pr);
    // This row exists only since recs was opened above, so the order of the two matters.
    VariableViewItem* first = open(watch->view()->itemOf(QStringLiteral("(recs)[0]")));
    ASSERT_NE(first, nullptr);

    // mspdebug loads the data memory as it stands at the stop and dumps it.
    std::map<uint32_t, uint8_t> image;
    // The end is exclusive and takes in both bytes of the helper's count: 0x246 + 2 - 0x200 is 72,
    // the length asked for in the md command below.
    for (uint32_t a = kOrigin; a < kHelperCount + 2; ++a)
        image[a] = session->target->memory()->readUint8(a);
    const std::string out = table::mspdebug(image, {"md 0x200 72"});
    std::vector<uint8_t> md;
    uint32_t regs[16] = {}, address = 0;
    std::vector<uint8_t> bytes;
    std::istringstream in(out);
    // A line is taken only if it continues the dump without a gap: after n bytes the next one must
    // start at 0x200 + n. Other output, such as the banner or registers, is passed over.
    for (std::string line; std::getline(in, line);)
        if (table::parseMspdebugLine(line, regs, address, bytes) && address == kOrigin + md.size())
            md.insert(md.end(), bytes.begin(), bytes.end());
    // The lookups below index md without a check, so a short dump has to stop the test here.
    ASSERT_GE(md.size(), 72u) << out;
    // The target stores words with the low byte first: the bytes 05 00 make 0x0005.
    auto mdWord = [&](uint32_t a) { return unsigned(md[a - kOrigin] | md[a - kOrigin + 1] << 8); };
    auto mdByte = [&](uint32_t a) { return unsigned(md[a - kOrigin]); };

    // The paths spell out how a row was reached, with the parent in brackets. A structure shows
    // its address after an @, a pointer its value in the same way, and the four-byte member at
    // offset 10 is put together from two words, the low one first.
    const struct {
        const char* path;
        QString want;
    } rows[] = {
        {"(origin).x", hex(mdWord(kOrigin), 2)},
        {"(origin).y", hex(mdWord(kOrigin + 2), 2)},
        {"(table)[0]", hex(mdWord(kTable), 2)},
        {"(table)[3]", hex(mdWord(kTable + 6), 2)},
        {"(name)[0]", hex(mdByte(kName), 1)},
        {"(name)[4]", hex(mdByte(kName + 4), 1)},
        {"(recs)[0]", QStringLiteral("@0x0226")},
        {"((recs)[0]).tag", hex(mdByte(kRecs), 1)},
        {"((recs)[0]).flags", hex(mdByte(kRecs + 1), 1)},
        {"((recs)[0]).wide", QStringLiteral("0x%1").arg(mdWord(kRecs + 10) | mdWord(kRecs + 12) << 16, 8, 16,
                                                        QLatin1Char('0'))},
        {"pr", QLatin1Char('@') + hex(mdWord(kPr), 2)},
        {"(pr)->tag", hex(mdByte(kRecs), 1)},
        {"(pr)->flags", hex(mdByte(kRecs + 1), 1)},
    };
    for (const auto& r : rows) {
        VariableViewItem* item = watch->view()->itemOf(QLatin1String(r.path));
        ASSERT_NE(item, nullptr) << r.path;
        EXPECT_EQ(item->text(1), r.want) << r.path;
    }
    // The pointer leads to the first record, which is why the (pr)-> rows above are compared with
    // the bytes at kRecs.
    EXPECT_EQ(mdWord(kPr), kRecs);

    // pr opens to the record's members under it, in location order.
    QStringList members;
    for (int i = 0; i < pr->childCount(); ++i)
        members << static_cast<VariableViewItem*>(pr->child(i))->path();
    EXPECT_EQ(members, (QStringList{"(pr)->tag", "(pr)->flags", "(pr)->pos", "(pr)->u", "(pr)->link", "(pr)->wide"}));
    EXPECT_EQ(table->childCount(), 4);
    EXPECT_EQ(name->childCount(), 6);
}

TEST_F(WatchValues, AChangedValueIsRedWithItsAncestorsUntilItStaysTheSame)
{
    VariableViewItem* recs = open(watched(QStringLiteral("recs")));
    ASSERT_NE(recs, nullptr);
    ASSERT_NE(open(watch->view()->itemOf(QStringLiteral("(recs)[0]"))), nullptr);
    // A current row is drawn with the highlight colours, which would disturb the counting of red
    // pixels.
    watch->view()->setCurrentItem(nullptr);
    // Counts clearly red pixels in the row as it is drawn. A missing row gives -1, which fails
    // both the test for 0 and the test for more than 5.
    auto redPixels = [&](const QString& path) {
        VariableViewItem* item = watch->view()->itemOf(path);
        if (!item)
            return -1;
        const QImage image = guitest::grabImage(watch->view()->viewport());
        // Cut to the image, since a row may reach beyond the viewport and pixel() needs
        // coordinates inside it.
        const QRect r = watch->view()->visualItemRect(item) & image.rect();
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c(image.pixel(x, y));
                n += c.red() > 160 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    };
    const QStringList chain{"recs", "(recs)[0]", "((recs)[0]).flags"};
    for (const QString& p : chain)
        EXPECT_EQ(redPixels(p), 0) << p.toStdString();

    // Changes one byte, the flags of the first record; the two rows above it turn red because
    // something inside them changed.
    session->target->memory()->writeUint8(kRecs + 1, 0x99);
    host.selectCallFrame(0);  // a stop's redraw
    for (const QString& p : chain)
        EXPECT_GT(redPixels(p), 5) << p.toStdString();
    EXPECT_EQ(redPixels(QStringLiteral("((recs)[0]).tag")), 0) << "an unchanged sibling stays black";

    // The second redraw reads the same value as the first, so the difference is gone and the
    // colour with it.
    host.selectCallFrame(0);
    for (const QString& p : chain)
        EXPECT_EQ(redPixels(p), 0) << p.toStdString();
}

TEST_F(WatchValues, BinaryOctalAndHexTextsAgreeWithPythonsFormat)
{
    // The two values try different things: 0x00A5 needs leading zeros to fill its 16 bits, 0x1234
    // has its top bits clear as well but digits in both bytes.
    session->target->memory()->writeUint16(kTable + 2, 0x1234);
    session->target->memory()->writeUint16(kTable, 0x00A5);
    const struct {
        const char* expression;
        uint32_t address;
    } rows[] = {{"(table)[0]", kTable}, {"(table)[1]", kTable + 2}, {"(table)[3]", kTable + 6}, {"(name)[0]", kName}};
    for (const auto& r : rows) {
        VariableViewItem* item = watched(QLatin1String(r.expression));
        ASSERT_NE(item, nullptr) << r.expression;
        // The width comes from the row itself, so a char is compared with 8 digits and an int with
        // 16.
        const int bits = item->byteSize() * 8;
        const unsigned value = bits == 8 ? session->target->memory()->readUint8(r.address) : word(r.address);
        QProcess python;
        // The widths count the prefix for binary and hexadecimal but not the extra 0 of octal. For
        // 0x00A5 with 16 bits they are 18, 6 and 6, and Python prints 0b0000000010100101, 0000245,
        // 0x00a5 and 165.
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("v=%1;b=%2\nprint(format(v,'#0%3b'));print('0'+format(v,'0%4o'));"
                                     "print(format(v,'#0%5x'));print(v)")
                          .arg(value)
                          .arg(bits)
                          .arg(bits + 2)
                          .arg((bits + 2) / 3)
                          .arg(bits / 4 + 2)});
        ASSERT_TRUE(python.waitForFinished(10000));
        const QStringList want = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char('\n'));
        ASSERT_GE(want.size(), 4);
        // The format actions work on the current row, so it has to be set before they are
        // triggered.
        watch->view()->setCurrentItem(item);
        // In the order in which the script prints its lines, since both are walked with the same
        // index.
        QAction* actions[] = {watch->view()->binaryAction, watch->view()->octalAction,
                              watch->view()->hexadecimalAction, watch->view()->unsignedAction};
        for (int i = 0; i < 4; ++i) {
            actions[i]->trigger();
            EXPECT_EQ(watch->view()->itemOf(QLatin1String(r.expression))->text(1), want[i])
                << r.expression << " " << actions[i]->objectName().toStdString();
        }
    }
}

TEST_F(WatchValues, AnEditWritesInTheRowsOwnContext)
{
    // The helper module's file-local count (0x246) hides the global one (0x218) on its lines.
    const QString helper = session->sourceFile(QStringLiteral("helper.s43"));
    ASSERT_FALSE(helper.isEmpty());
    // The file and line give the watch its scope; the edit must resolve the name there again, and
    // not at the place where the program stopped.
    watch->addWatchAt(helper, 7, QStringLiteral("count"));
    VariableViewItem* row = watch->view()->itemOf(QStringLiteral("count"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), QStringLiteral("0x0005"));
    ASSERT_TRUE(row->isColumnEditable(1));
    // Emits what the view sends when an in-place edit is finished, without opening an editor.
    Q_EMIT watch->view()->itemRenamed(row, 1, QStringLiteral("0x29"));
    EXPECT_EQ(word(kHelperCount), 0x29u);
    // An edit that looked the name up without the row's scope would have changed this one.
    EXPECT_EQ(word(kCount), 7u) << "the global of the same name is left alone";
    EXPECT_EQ(watch->view()->itemOf(QStringLiteral("count"))->text(1), QStringLiteral("0x0029"));
}

// A value typed in one format means another in the next: changing the row's format while its value
// is edited in place ends the edit and writes nothing.
TEST_F(WatchValues, AFormatChangeEndsAnInPlaceEdit)
{
    VariableViewItem* row = watched(QStringLiteral("count"));
    ASSERT_NE(row, nullptr);
    const unsigned count = row->value().toUnsigned();
    VariableView* view = watch->view();
    view->window()->show();
    // The view must be on screen before the editor is opened in it and gets its keys.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    view->setCurrentItem(row);
    ASSERT_TRUE(row->isColumnEditable(1));
    view->editItem(row, 1);
    const QModelIndex value = view->model()->index(view->indexOfTopLevelItem(row), 1);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(value));
    ASSERT_NE(editor, nullptr);
    // The typed text replaces the old value; without the selection it would be added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("0x55"));
    // Comes while the editor still holds 0x55. Committing that text now is what the test rules
    // out.
    view->decimalAction->setChecked(true);
    // Lets the event loop run, as Qt removes a closed editor with a delayed delete.
    QTest::qWait(20);
    EXPECT_EQ(view->indexWidget(value), nullptr) << "the edit is over";
    // A fresh read shows the memory itself, not a value the row may have kept; the row is looked
    // up again after it.
    host.selectCallFrame(0);  // read again from the target
    row = view->itemOf(QStringLiteral("count"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value().toUnsigned(), count) << "nothing written";
    EXPECT_EQ(row->text(1), QString::number(count)) << "the value, now in decimal";
}

// Sorted by address, rows without a location (expressions such as "count+1") come first; the entry
// row stays last.
TEST_F(WatchValues, RowsWithoutALocationSortFirst)
{
    for (const char* e : {"count", "count+1", "origin"})
        watch->addWatch(QLatin1String(e));
    watch->view()->sortByAddressAction->trigger();
    // Without a location count+1 comes before origin at 0x200 and count at 0x218. The empty name
    // is the entry row, which neither sorting moves from the end.
    EXPECT_EQ(names(watch->view()), (QStringList{"count+1", "origin", "count", ""}));
    watch->view()->sortByNameAction->trigger();
    EXPECT_EQ(names(watch->view()), (QStringList{"count", "count+1", "origin", ""}));
}

TEST_F(WatchValues, InPlaceTextsAreReadByTheRowsKindOrRefused)
{
    VariableViewItem* row = watched(QStringLiteral("(table)[0]"));
    ASSERT_NE(row, nullptr);
    // The default format reads numbers as C writes them: 077 is 63, -2 wraps to 0xFFFE in 16 bits,
    // and blanks around a number are dropped. Format 1 takes the first character, so AB gives 65,
    // and an empty text, refused by default, means 0.
    const struct {
        const char* typed;
        int format;  // -1 default (hexadecimal)
        int want;    // -1: refused, memory unchanged
    } rows[] = {
        {"0x10", -1, 0x10}, {"077", -1, 077}, {"0b101", -1, 5}, {"-2", -1, 0xFFFE}, {" 12 ", -1, 12},
        {"12z", -1, -1},    {"", -1, -1},     {"0x", -1, -1},   {"AB", 1, 65},    {"", 1, 0},
    };
    for (const auto& r : rows) {
        // Put back before each text; no accepted value equals 0x4444, so a refused edit can be
        // told from one that wrote something.
        session->target->memory()->writeUint16(kTable, 0x4444);
        host.selectCallFrame(0);
        row = watch->view()->itemOf(QStringLiteral("(table)[0]"));
        // Set for each case, since a format left from the one before would change how the text is
        // read.
        row->setFormat(r.format);
        main->messages.clear();
        Q_EMIT watch->view()->itemRenamed(row, 1, QLatin1String(r.typed));
        const unsigned want = r.want < 0 ? 0x4444u : unsigned(r.want);
        EXPECT_EQ(word(kTable), want) << '"' << r.typed << '"';
        // A message appears exactly when the text was refused.
        EXPECT_EQ(main->messages.isEmpty(), r.want >= 0) << '"' << r.typed << '"';
        if (r.want < 0) {
            EXPECT_TRUE(main->messages.value(0).contains(QStringLiteral("is not a value of type"))) << r.typed;
        }
    }
}

TEST_F(WatchValues, EachDataActionChangesTargetMemory)
{
    // The values are picked for their edges: 0x00FF + 1 carries into the high byte, 0 - 1 wraps to
    // 0xFFFF, inverting 0x00F0 gives 0xFF0F and negating 3 gives 0xFFFD.
    const struct {
        void (VariableView::*action)();
        unsigned before, after;
    } rows[] = {
        {&VariableView::dataSetToZero, 0x1234, 0},  {&VariableView::dataSetToOne, 0x1234, 1},
        {&VariableView::dataIncrement, 0x00FF, 0x100}, {&VariableView::dataDecrement, 0, 0xFFFF},
        {&VariableView::dataInvert, 0x00F0, 0xFF0F}, {&VariableView::dataNegate, 3, 0xFFFD},
    };
    watched(QStringLiteral("(table)[2]"));
    for (const auto& r : rows) {
        session->target->memory()->writeUint16(kTable + 4, (uint16_t)r.before);
        host.selectCallFrame(0);
        // The redraw may have replaced the rows, so the current one is set anew before the action
        // that works on it.
        watch->view()->setCurrentItem(watch->view()->itemOf(QStringLiteral("(table)[2]")));
        const int selections = host.selections;
        (watch->view()->*r.action)();
        EXPECT_EQ(word(kTable + 4), r.after);
        // One selection of a frame per action: none would leave the other windows with old values,
        // two would count as another stop and take the red off again.
        EXPECT_EQ(host.selections, selections + 1) << "every window refreshes";
        EXPECT_EQ(watch->view()->itemOf(QStringLiteral("(table)[2]"))->text(1), hex(r.after, 2));
    }
    // Without a selected row nothing happens.
    watch->view()->setCurrentItem(nullptr);
    const int selections = host.selections;
    watch->view()->dataIncrement();
    EXPECT_EQ(host.selections, selections);
}

TEST_F(WatchValues, LocateMemoryHandsTheLocationToTheMemoryWindow)
{
    watched(QStringLiteral("origin"));
    watch->view()->setCurrentItem(watch->view()->itemOf(QStringLiteral("origin")));
    watch->view()->locateMemory();
    // The address and the size in bytes: origin has two words, x and y.
    EXPECT_EQ(memory.located, QStringList{QStringLiteral("0x0200 4")});
    EXPECT_TRUE(main->calls.contains(QStringLiteral("showToolWindow Memory 1 raised")));
}

TEST_F(WatchValues, PropertiesDescribeTheRow)
{
    watched(QStringLiteral("(table)[1]"));
    watch->addWatch(QStringLiteral("count+1"));
    watch->view()->setCurrentItem(watch->view()->itemOf(QStringLiteral("(table)[1]")));
    // The second element lies two bytes after the start of the array at 0x0204.
    EXPECT_EQ(host.property(QStringLiteral("variable-properties"), QStringLiteral("address")), QStringLiteral("0x0206"));
    EXPECT_EQ(host.property(QStringLiteral("variable-properties"), QStringLiteral("byteSize")), QStringLiteral("2"));
    watch->view()->setCurrentItem(watch->view()->itemOf(QStringLiteral("count+1")));
    // Asked on its own, so that the empty text below is that of a property which is there and not
    // of a missing one.
    EXPECT_TRUE(host.hasProperty(QStringLiteral("variable-properties"), QStringLiteral("address")));
    EXPECT_EQ(host.property(QStringLiteral("variable-properties"), QStringLiteral("address")), QString())
        << "a value without a location has an empty address";
    EXPECT_EQ(host.titles[QStringLiteral("variable-properties")], QStringLiteral("Variable Properties"));
}

TEST_F(WatchValues, LocalsFollowTheSelectedFrameAndGlobalsSortBothWays)
{
    // As the debugger's tests do: main's register local idx gets the type of the global count.
    KVAXModuleIndex* index = debugger->moduleIndex();
    KVAXSymbol* idx = index->findSymbolInScope(QStringLiteral("idx"), kAgain);
    KVAXSymbol* global = index->findSymbol(QStringLiteral("count"));
    ASSERT_TRUE(idx && global);
    // Lends idx a type so that its value can be shown; it is taken away again below, before the
    // globals are looked at.
    idx->type = global->type;
    // Frame 1 is main, the caller, where idx is visible; frame 0 is inner, the place of the stop.
    host.selectCallFrame(1);
    VariableViewItem* local = row(locals->view(), QStringLiteral("idx"));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->text(1), QStringLiteral("0x0002"));
    host.selectCallFrame(0);
    EXPECT_EQ(row(locals->view(), QStringLiteral("idx")), nullptr) << "inner has no idx";
    idx->type = nullptr;

    // The helper's file-local count and the public one share a path: one row, not red at every stop.
    EXPECT_EQ(names(globals->view()).count(QStringLiteral("count")), 1);
    // Two symbols behind one path would be compared with each other's value at each redraw and
    // show as changed although memory stands still.
    host.selectCallFrame(0);
    EXPECT_NE(row(globals->view(), QStringLiteral("count"))->state(), VariableViewItem::Changed);

    const QStringList byAddress = names(globals->view());
    ASSERT_GE(byAddress.size(), 8);
    EXPECT_EQ(byAddress.value(0), QStringLiteral("origin"));
    globals->view()->sortByNameAction->trigger();
    QStringList sorted = byAddress;
    sorted.sort();
    EXPECT_EQ(names(globals->view()), sorted);
    globals->view()->sortByAddressAction->trigger();
    // Going back to addresses must give the first order again, which shows that the globals start
    // out sorted by address.
    EXPECT_EQ(names(globals->view()), byAddress);
}

TEST_F(WatchValues, AnArrayCountIsBounded)
{
    VariableViewItem* pp = watched(QStringLiteral("pp"));
    ASSERT_NE(pp, nullptr);
    watch->view()->setCurrentItem(pp);
    int offered = 0;
    // Has to be set up before the action, because the dialog blocks inside setChecked() and the
    // callback is what closes it.
    guitest::whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        offered = dialog ? dialog->intMaximum() : -1;
        if (dialog) {
            EXPECT_EQ(dialog->intValue(), 10) << "a pointer that never had a count proposes 10";
            dialog->setIntValue(3);
            dialog->accept();
        }
    });
    // Switched off first, since setting a state that is already there emits nothing and the dialog
    // would not open.
    watch->view()->arrayAction->setChecked(false);
    watch->view()->arrayAction->setChecked(true);
    EXPECT_EQ(offered, DebugUiLimits::kMaxElements);
    pp = watch->view()->itemOf(QStringLiteral("pp"));
    ASSERT_NE(pp, nullptr);
    EXPECT_EQ(pp->childCount(), 3);
    EXPECT_EQ(static_cast<VariableViewItem*>(pp->child(2))->path(), QStringLiteral("(pp)[2]"));

    // A count from elsewhere (a session file) is cut when listed.
    watch->view()->setPathExpansion(QStringLiteral("pp"), 1, 2, 50000000);
    host.selectCallFrame(0);
    pp = watch->view()->itemOf(QStringLiteral("pp"));
    ASSERT_NE(pp, nullptr);
    // The row count is bounded when the rows are made, so a huge number costs no more than the
    // limit.
    EXPECT_LE(pp->childCount(), DebugUiLimits::kMaxElements);
    // The cut applies to the listing alone; the stored count is not overwritten by it.
    EXPECT_EQ(watch->view()->countOf(QStringLiteral("pp")), 50000000) << "kept as it was given";
}

}  // namespace
