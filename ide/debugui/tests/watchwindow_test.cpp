// The watch windows' own behaviour: the entry row, renames, deletes, edited lines, the end of a
// session, refused side effects, the quick watch, the autos' scan and the sort order of rows.
#include <QDomDocument>
#include <QLineEdit>

#include "testsupport/debugui_windows.h"

using namespace debuggerfixture;
using debuguitest::Windows;

namespace {

// Drives the watch view through its signals, with no real editor. typeName stands in for an
// in-place edit and entryRow finds the row that takes new watches.
class WatchRows : public Windows {
protected:
    // Types text into a row's name column as the in-place editor reports it.
    void typeName(QTreeWidgetItem* row, const QString& text)
    {
        // The order is that of an edit by hand: a click while the row still has its old text, then
        // the new text, then the rename signal. The text is already changed when the signal
        // arrives, so a refused name has to be put back.
        Q_EMIT watch->view()->itemClicked(row, 0);
        row->setText(0, text);
        Q_EMIT watch->view()->itemRenamed(row, 0, text);
    }
    // Searches for the empty name, not the last position, so the tests check the position
    // separately. Null when every top-level row has a name.
    QTreeWidgetItem* entryRow()
    {
        for (int i = 0; i < watch->view()->topLevelItemCount(); ++i)
            if (watch->view()->topLevelItem(i)->text(0).isEmpty())
                return watch->view()->topLevelItem(i);
        return nullptr;
    }
};

TEST_F(WatchRows, TheEntryRowTakesNewWatchesAndStaysLast)
{
    ASSERT_NE(entryRow(), nullptr);
    // The ends are trimmed and the inner run of blanks shrinks to one, giving "origin .x". The
    // space before the dot stays, so the duplicate typed further down must have it too.
    typeName(entryRow(), QStringLiteral("  origin   .x "));
    typeName(entryRow(), QStringLiteral("count"));
    EXPECT_EQ(names(watch->view()), (QStringList{"origin .x", "count", ""}));
    EXPECT_EQ(row(watch->view(), QStringLiteral("count"))->text(1),
              QStringLiteral("(no context to evaluate expression)"));

    // The expression of another watch typed into a row: its old name back, and a message.
    typeName(row(watch->view(), QStringLiteral("count")), QStringLiteral("origin .x"));
    EXPECT_EQ(names(watch->view()), (QStringList{"origin .x", "count", ""}));
    EXPECT_EQ(main->messages.value(0), QStringLiteral("0 'origin .x' already watched"));

    // A cleared name deletes the watch; nothing typed into the entry row keeps it for the next.
    typeName(row(watch->view(), QStringLiteral("count")), QString());
    EXPECT_EQ(names(watch->view()), (QStringList{"origin .x", ""}));
    // A lone blank trims to nothing, so it must not become a watch.
    typeName(entryRow(), QStringLiteral(" "));
    EXPECT_EQ(names(watch->view()), (QStringList{"origin .x", ""}));
    ASSERT_NE(entryRow(), nullptr);
    EXPECT_TRUE(entryRow()->flags() & Qt::ItemIsEditable);
    watch->clearAllWatches();
    EXPECT_EQ(names(watch->view()), (QStringList{""}));
}

// The second removal works on the entry row, which the first one left as the current item.
TEST_F(WatchRows, DeletingTheOnlyWatchSelectsTheEntryRow)
{
    watch->addWatch(QStringLiteral("count"));
    watch->view()->setCurrentItem(row(watch->view(), QStringLiteral("count")));
    watch->removeFromWatch();
    EXPECT_EQ(names(watch->view()), (QStringList{""}));
    EXPECT_EQ(watch->view()->currentItem(), entryRow());
    watch->removeFromWatch();  // the entry row cannot be deleted
    EXPECT_EQ(names(watch->view()), (QStringList{""}));
}

TEST_F(WatchRows, EditedLinesMoveAndDropWatchesOfTheirFile)
{
    const Path file(QStringLiteral("/src/main.c"));
    const struct {
        int line;
        const char* name;
    } watches[] = {{9, "a"}, {10, "f"}, {11, "b"}, {12, "c"}, {20, "d"}};
    for (const auto& w : watches)
        watch->addWatchAt(file.nativePath(), w.line, QLatin1String(w.name));
    watch->addWatchAt(QStringLiteral("/src/other.c"), 12, QStringLiteral("e"));
    // Looks the row up afresh on each call, since an edit may have deleted it; -1 stands for a row
    // that is gone.
    auto lineOf = [&](const char* name) {
        VariableViewItem* r = row(watch->view(), QLatin1String(name));
        return r ? r->contextLine() : -1;
    };
    host.linesChanged(file, 10, 3);
    EXPECT_EQ(lineOf("a"), 9);
    EXPECT_EQ(lineOf("f"), 13) << "inserted at its own line: it moves with the line";
    EXPECT_EQ(lineOf("c"), 15);
    EXPECT_EQ(lineOf("d"), 23);
    EXPECT_EQ(lineOf("e"), 12) << "another file";
    host.linesChanged(file, 10, -3);
    EXPECT_EQ(lineOf("b"), 11);
    EXPECT_EQ(lineOf("f"), 10);
    EXPECT_EQ(lineOf("d"), 20);
    host.linesChanged(file, 10, -3);
    EXPECT_EQ(lineOf("b"), -1) << "its line was removed";
    EXPECT_EQ(lineOf("f"), -1);
    EXPECT_EQ(lineOf("c"), -1);
    EXPECT_EQ(lineOf("d"), 17);
    EXPECT_EQ(lineOf("e"), 12);
}

TEST_F(WatchRows, TheEndOfASessionKeepsWatchesBareWithTheirExpansion)
{
    stopInInner();
    watch->addWatch(QStringLiteral("origin"));
    watch->view()->itemOf(QStringLiteral("origin"))->setExpanded(true);
    ASSERT_EQ(watch->view()->itemOf(QStringLiteral("origin"))->childCount(), 2);
    host.endSession();
    VariableViewItem* origin = row(watch->view(), QStringLiteral("origin"));
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->childCount(), 0);
    EXPECT_EQ(origin->text(1), QString());
    EXPECT_EQ(origin->state(), VariableViewItem::Restored);
    // The bare row has no children left to show its expansion, so the remembered state is asked
    // for by name.
    int state = 0, kind = 0;
    EXPECT_TRUE(watch->view()->expansionOf(QStringLiteral("origin"), &state, &kind));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(names(watch->view()), (QStringList{"origin", ""}));
}

TEST_F(WatchRows, AWatchThatWritesIsRefusedAndWritesNothingOverThreeStops)
{
    breakpoints->setBreakpoint(Path(loops()), loopsLine("tick"), 0, 2);
    watch->addWatch(QStringLiteral("ticks++"));
    watch->addWatch(QStringLiteral("ticks = 9"));
    watch->addWatch(QStringLiteral("ticks"));
    ASSERT_TRUE(runFrom("loops"));
    for (int stop = 0; stop < 3; ++stop) {
        // The program's own count equals the stop number: 0, 1, 2. A "ticks++" that ran would push
        // it ahead, and "ticks = 9" would make it 9.
        EXPECT_EQ(word(kTicks), unsigned(stop));
        EXPECT_TRUE(row(watch->view(), QStringLiteral("ticks++"))->text(1).startsWith(QStringLiteral("a watch cannot")));
        EXPECT_TRUE(row(watch->view(), QStringLiteral("ticks = 9"))->text(1).startsWith(QStringLiteral("a watch cannot")));
        // Four hexadecimal digits padded with zeros, so stop 1 expects "0x0001".
        EXPECT_EQ(row(watch->view(), QStringLiteral("ticks"))->text(1), QStringLiteral("0x%1").arg(stop, 4, 16, QLatin1Char('0')));
        ASSERT_TRUE(resume());
    }
    // Telling a write from a comparison takes more than finding "=": "a<<=1" writes but "a<=1"
    // does not. "a+-1" has two signs but no increment, and operators inside quotes do not count.
    const struct {
        const char* text;
        bool refused;
    } rows[] = {{"a++", true}, {"--a", true}, {"a=1", true}, {"a+=1", true}, {"a<<=1", true}, {"a>>=1", true},
                {"a==1", false}, {"a!=1", false}, {"a<=1", false}, {"a>=1", false}, {"a+-1", false},
                {"'='", false}, {"\"++\"", false}, {"a<<1", false}};
    for (const auto& r : rows)
        EXPECT_EQ(!sideEffectError(QLatin1String(r.text)).isEmpty(), r.refused) << r.text;
}

TEST_F(WatchRows, TheCurrentWatchWindowComesBackFromTheSession)
{
    WatchWindow second(main.get(), nullptr, true);
    watch->addWatch(QStringLiteral("count"));
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Watch2"));
    // The second window is current while it saves, so its element records that. The fixture's
    // window is then made current again, so that loading has something to change.
    WatchWindow::setCurrentWatchWindow(&second);
    second.saveSession(document, element);
    WatchWindow::setCurrentWatchWindow(watch);
    second.loadSession(document, element);
    EXPECT_EQ(WatchWindow::currentWatchWindow(), &second);
    // The current window is shared state and second ends with this test, so the fixture's window
    // is put back.
    WatchWindow::setCurrentWatchWindow(watch);
}

TEST_F(WatchRows, ASessionElementRestoresWatchesInItsOrder)
{
    QDomDocument document;
    // The names are out of alphabetical order to show that the element's order is kept. The
    // unknown element and the watch with an empty name must be passed over, though the latter has
    // an expression.
    document.setContent(QStringLiteral("<Watch1><Watches active=\"0\"><Watchpoint name=\"c\" expression=\"c\"/>"
                                       "<Watchpoint name=\"a\" expression=\"a\" radix=\"2\"/><Other/>"
                                       "<Watchpoint name=\"\" expression=\"e\"/><Watchpoint name=\"b\" "
                                       "expression=\"b\" evalType=\"1\" evalMode=\"2\"/></Watches></Watch1>"));
    QDomElement element = document.documentElement();
    watch->loadSession(document, element);
    EXPECT_EQ(names(watch->view()), (QStringList{"c", "a", "b", ""}));
    EXPECT_EQ(row(watch->view(), QStringLiteral("a"))->format(), 2);
    EXPECT_EQ(watch->view()->countOf(QStringLiteral("b")), 0) << "a missing count reads as 0";
    QDomDocument saved;
    QDomElement out = saved.createElement(QStringLiteral("Watch1"));
    watch->saveSession(saved, out);
    QStringList expressions;
    // The first step down reaches the group inside Watch1, the second its first watch. Three
    // expressions in the result mean that the entry row is not saved.
    for (QDomElement w = out.firstChildElement().firstChildElement(); !w.isNull(); w = w.nextSiblingElement())
        expressions << w.attribute(QStringLiteral("expression"));
    EXPECT_EQ(expressions, (QStringList{"c", "a", "b"}));
}

TEST_F(WatchRows, QuickWatchEvaluatesOnRequest)
{
    // Made before the program stops, so it has no context and shows the message in place of a
    // value.
    QuickWatchDialog before(main.get(), QString(), 0);
    before.setExpression(QStringLiteral("origin"));
    EXPECT_EQ(before.view()->topLevelItem(0)->text(1), QStringLiteral("(no context to evaluate expression)"));
    stopInInner();
    QuickWatchDialog dialog(main.get(), QString(), 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quick Watch"));
    EXPECT_EQ(dialog.size(), QSize(300, 300));
    dialog.setExpression(QStringLiteral("origin"));
    EXPECT_EQ(dialog.expressionEdit()->selectedText(), QStringLiteral("origin"));
    ASSERT_EQ(dialog.view()->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog.view()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(dialog.view()->topLevelItem(0)->childCount(), 2);
    // An unknown name replaces the origin row instead of joining it: still one row, with the
    // blanks trimmed and some text in the value column.
    dialog.expressionEdit()->setText(QStringLiteral("  nosuch  "));
    dialog.updateExpression();
    ASSERT_EQ(dialog.view()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.view()->topLevelItem(0)->text(0), QStringLiteral("nosuch"));
    EXPECT_FALSE(dialog.view()->topLevelItem(0)->text(1).isEmpty());
}

TEST_F(WatchRows, TheAutosScanTakesVariablesMembersAndIndexes)
{
    // Each step of a member or index chain is a row of its own: buf, buf[3], buf[3].len. In
    // "buf[i]" the index i comes before the element, which is complete only at its bracket. The
    // called names f and g are left out but their arguments are taken, and "0x1F" yields no name.
    const struct {
        const char* line;
        QStringList autos;
    } rows[] = {
        {"x = buf[3].len + f(y);", {"x", "buf", "buf[3]", "buf[3].len", "y"}},
        {"a.b.c", {"a", "a.b", "a.b.c"}},
        {"10 + n", {"n"}},
        {"0x1F", {}},
        {"buf[i] = 0;", {"buf", "i", "buf[i]"}},
        {"int k = (m + 1) * g(h[2]);", {"k", "m", "h", "h[2]"}},
    };
    for (const auto& r : rows) {
        // Rows outlive one scan that misses them, so without this the previous line's names would
        // show up in the next result.
        autos->view()->clear();
        autos->scanText(QLatin1String(r.line), {QStringLiteral("int")});
        EXPECT_EQ(names(autos->view()), r.autos) << r.line;
    }
    // A row not met in two scans in a row goes.
    autos->view()->clear();
    // The second scan misses a once and keeps it; the third misses it again and drops it, leaving
    // b.
    autos->scanText(QStringLiteral("a"));
    autos->scanText(QStringLiteral("b"));
    EXPECT_EQ(names(autos->view()), (QStringList{"a", "b"}));
    autos->scanText(QStringLiteral("b"));
    EXPECT_EQ(names(autos->view()), (QStringList{"b"}));
}

TEST_F(WatchRows, RowsWithoutNameOrLocationOrderStrictly)
{
    // Restored watches and expressions such as "a+1" have no location; the entry row no name.
    for (const char* e : {"b+1", "a+1", "count"})
        watch->addWatch(QLatin1String(e));
    QList<VariableViewItem*> rows;
    for (int i = 0; i < watch->view()->topLevelItemCount(); ++i)
        rows << static_cast<VariableViewItem*>(watch->view()->topLevelItem(i));
    // Checks the rules a sort relies on, over each pair and triple of the four rows: a row equals
    // itself, swapping two rows negates the result, and the order is transitive. The negation is
    // exact, so the magnitudes must agree and not just the signs.
    for (VariableViewItem* a : rows) {
        EXPECT_EQ(a->compare(a), 0);
        for (VariableViewItem* b : rows) {
            EXPECT_EQ(a->compare(b), -b->compare(a)) << a->text(0).toStdString() << " " << b->text(0).toStdString();
            for (VariableViewItem* c : rows)
                if (a->compare(b) <= 0 && b->compare(c) <= 0) {
                    EXPECT_LE(a->compare(c), 0);
                }
        }
    }
    EXPECT_EQ(names(watch->view()).last(), QString()) << "the entry row stays last";
}

}  // namespace
