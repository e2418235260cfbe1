// The window selector, window actions and the Windows list over the fake main window's documents.
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "ide/frame/windowaction.h"
#include "ide/frame/windowselector.h"
#include "ide/frame/windowswindow.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"
#include "testsupport/idestyle.h"

namespace {

using frametest::EditDouble;

// A key as the keyboard gives it, without the modifier keys' own presses and releases.
void key(QWidget* to, QEvent::Type type, int code, Qt::KeyboardModifiers modifiers)
{
    // The event can live on the stack because sendEvent delivers it before returning and takes no
    // ownership. It goes straight to the given widget, whichever one has the keyboard focus.
    QKeyEvent e(type, code, modifiers);
    QApplication::sendEvent(to, &e);
}

// GoogleTest builds a new fixture for each test, so the settings, the documents and the log in
// main.calls start afresh every time.
class Documents : public ::testing::Test {
protected:
    // The order of the calls matters, as the selector's indexes follow it. Leaving lines and size
    // at -1 stands for unknown, which the Windows list shows as blank cells.
    EditDouble* document(const QString& path, int lines = -1, int size = -1)
    {
        auto* e = new EditDouble(Path(path), &main);
        e->lines = lines;
        e->size = size;
        main.addDocument(e);
        return e;
    }
    // Picks only the focus entries out of the call log, in order, so other recorded calls don't
    // disturb a comparison. The log is not cleared here, so entries add up over a test.
    QStringList focused() const
    {
        QStringList out;
        for (const QString& c : main.calls)
            if (c.startsWith("focusToolWindow"))
                out << c;
        return out;
    }

    // Declared before main, so it is built first and destroyed last, and the settings outlast the
    // main window.
    guitest::SettingsFile settings;
    FakeMainWindow main;
};

TEST_F(Documents, TheSelectorStepsFromTheActiveDocumentAndCtrlReleasedBringsItForward)
{
    EditDouble* first = document("/work/src/main.c");
    EditDouble* second = document("/work/src/util.h");
    document("/work/src/notes.xyz");
    main.addToolWindow(FakeMainWindow::makePage("Project Explorer"));
    main.setActive(second);
    {
        WindowSelector selector(&main, "selector", 1);
        // The active document util.h has index 1, and the step of 1 given to the constructor is
        // applied at once: 1 + 1 = 2.
        EXPECT_EQ(selector.current(), 2);
        EXPECT_EQ(selector.nameText(), "notes.xyz");
        EXPECT_EQ(selector.descriptionText(), ".xyz File");
        EXPECT_EQ(selector.pathText(), "/work/src");
        EXPECT_EQ(selector.toolWindowButtons().size(), 1);
        EXPECT_TRUE(selector.documentButtons()[2]->isChecked());
        key(&selector, QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);  // wraps to the first
        EXPECT_EQ(selector.current(), 0);
        EXPECT_FALSE(selector.documentButtons()[2]->isChecked());
        EXPECT_EQ(selector.descriptionText(), "C Source File");
        // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with Shift. Going back from 0 wraps
        // to the last index, 2.
        key(&selector, QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(selector.current(), 2);
        // Wraps from 2 to 0 again, so the release of Ctrl below has main.c to bring forward.
        key(&selector, QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        key(&selector, QEvent::KeyRelease, Qt::Key_Tab, Qt::ControlModifier);  // Ctrl still held: nothing
        EXPECT_TRUE(focused().isEmpty());
        key(&selector, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        EXPECT_EQ(focused(), QStringList{"focusToolWindow main.c"});
    }
    EXPECT_EQ(main.activeEdit(), first);
    // Back from the first: round to the last.
    WindowSelector back(&main, "selector", -1);
    EXPECT_EQ(back.current(), 2);
    EXPECT_EQ(back.nameText(), "notes.xyz");
}

TEST_F(Documents, WithoutDocumentsTheSelectorOnlyShowsToolWindows)
{
    main.addToolWindow(FakeMainWindow::makePage("Output"));
    WindowSelector selector(&main, "selector", 1);
    // With no document there is no current index. -1 has to survive stepping too, and releasing
    // Ctrl must then focus nothing.
    EXPECT_EQ(selector.current(), -1);
    EXPECT_TRUE(selector.documentButtons().isEmpty());
    key(&selector, QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(selector.current(), -1);
    key(&selector, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_TRUE(focused().isEmpty());
    // A click on a tool window's button brings that window forward.
    ASSERT_EQ(selector.toolWindowButtons().size(), 1);
    // exec() blocks in its own event loop, so the click is queued beforehand and runs once that
    // loop does. The click must also end the loop, or exec() would not return.
    QTimer::singleShot(0, [&] { selector.toolWindowButtons().value(0)->click(); });
    selector.exec();
    EXPECT_FALSE(selector.isVisible());
    EXPECT_EQ(focused(), QStringList{"focusToolWindow Output"});
}

TEST(WindowSelector, FileTypesAreDescribedByTheNarrowestFilter)
{
    // Each filter is a plural name, a bar and its extensions. For s43 the one-extension "Assembler
    // Files" beats "Source Files" with three, though it is listed later. For lst both filters have
    // one extension, and the first listed wins.
    const QStringList filters{"C Source Files|c", "Header Files|h;hpp", "Source Files|c;cpp;s43",
                              "Assembler Files|s43", "Listing Files|lst", "Old Listing Files|lst"};
    const struct {
        const char* extension;
        const char* description;
    } cases[] = {{"c", "C Source File"},        {"hpp", "Header File"},  {"s43", "Assembler File"},
                 {"lst", "Listing File"},       {"xyz", ".xyz File"},    {"tar.gz", ".tar.gz File"}};
    for (const auto& c : cases)
        EXPECT_EQ(WindowSelector::describe(c.extension, filters), c.description) << c.extension;
}

TEST_F(Documents, WindowActionsDriveTheMainWindow)
{
    QWidget* output = FakeMainWindow::makePage("Output");
    main.addToolWindow(output, MainWindowServices::Bottom, false);
    WindowAction action(&main, output, "output-action");
    action.show();
    action.focus();
    action.slide();
    // Compares the whole log, so a missing, extra or reordered call fails. Three actions leave
    // four entries, because the window is also shown and raised on the way.
    EXPECT_EQ(main.calls, (QStringList{"showToolWindow Output raised", "focusToolWindow Output",
                                       "showToolWindow Output raised", "slideToolWindow Output"}));
    EXPECT_TRUE(main.sites[MainWindowServices::Bottom]->tabGroup()->isTabShown(output));
}

// Walks the tree depth first, so a folder's row comes directly before its documents and one flat
// list checks both grouping and order. The iterator takes only a non-const tree, hence the cast.
QStringList texts(const QTreeWidget* list, int column = 0)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it)
        out << (*it)->text(column);
    return out;
}

TEST_F(Documents, TheListGroupsByTypeAndDropsAnEmptiedFolder)
{
    document("/work/src/util.c");
    EditDouble* header = document("/work/src/defs.h");
    document("/work/src/main.c");
    document("/work/README.xyz");
    WindowsWindow window;
    window.refresh();
    EXPECT_TRUE(window.isGrouping());
    EXPECT_EQ(texts(window.listView()), (QStringList{"C Source Files", "main.c", "util.c", "C/C++ Header Files",
                                                       "defs.h", "Other Files", "README.xyz"}));
    header->close(true);
    // A deferred deletion waits for an event loop, and none runs here. Sending it by hand
    // completes the close before the list is refreshed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.refresh();
    EXPECT_EQ(texts(window.listView()), (QStringList{"C Source Files", "main.c", "util.c", "Other Files", "README.xyz"}));
}

TEST_F(Documents, AlphabeticallyWithSizesAndTheActiveRowSelected)
{
    settings->windowsListGrouping()->setValue(1);
    settings->windowsListShowSizes()->setValue(1);
    EditDouble* big = document("/work/big.c", 1234567, 2049);
    EditDouble* small = document("/work/small.c", 9, 0);
    document("/work/unknown.c", -1, -1);
    big->modified = true;
    main.setActive(small);
    WindowsWindow window;
    window.refresh();
    VarnelListView* list = window.listView();
    EXPECT_FALSE(window.isGrouping());
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(texts(list), (QStringList{"big.c *", "small.c", "unknown.c"}));
    EXPECT_EQ(texts(list, 1), (QStringList{"1,234,567 ", "9 ", ""}));
    // Sizes round up to whole kilobytes: 2049 bytes is just over 2 KB and shows as 3, while 0
    // stays 0. The trailing space belongs to the cell's text.
    EXPECT_EQ(texts(list, 2), (QStringList{"3 KB ", "0 KB ", ""}));
    EXPECT_EQ(list->currentItem()->text(0), "small.c");
    EXPECT_EQ(window.selectedDocuments(), QList<Edit*>{small});
    // Ascending order puts the unknown count first, then 9, then 1,234,567. Compared as text,
    // "1,234,567" would come before "9".
    list->setSorting(1, true);  // by line count, as numbers
    EXPECT_EQ(texts(list), (QStringList{"unknown.c", "small.c", "big.c *"}));

    // From here the settings change while the window exists. No refresh() follows, so the list has
    // to react to each change by itself.
    settings->windowsListShowSizes()->setValue(0);
    EXPECT_EQ(list->columnCount(), 1);
    EXPECT_FALSE(window.showSizesAction()->isChecked());
    settings->windowsListShowSortIndicator()->setValue(1);
    EXPECT_TRUE(list->header()->isSortIndicatorShown());
    window.groupByTypeAction()->trigger();
    EXPECT_EQ(settings->windowsListGrouping()->intValue(), 0);
    EXPECT_TRUE(window.isGrouping());
    EXPECT_TRUE(window.groupByTypeAction()->isChecked());
}

TEST_F(Documents, CommandsOnTheSelectedDocuments)
{
    settings->windowsListGrouping()->setValue(1);
    EditDouble* a = document("/work/a.c");
    EditDouble* b = document("/work/b.c");
    EditDouble* c = document("/work/c.c");
    // With no active document, refresh() has no active row to select, and the test chooses the
    // selection itself.
    main.setActive(nullptr);
    WindowsWindow window;
    window.refresh();
    VarnelListView* list = window.listView();
    list->clearSelection();
    EXPECT_FALSE(window.saveSelectedAction()->isEnabled());
    EXPECT_FALSE(window.activateSelectedAction()->isEnabled());
    // Grouping is off, so the top-level rows are the documents themselves in alphabetical order,
    // and row 1 is b.c.
    list->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(window.activateSelectedAction()->isEnabled());
    window.activateSelectedAction()->trigger();
    EXPECT_EQ(main.calls.last(), "activateEditor b.c");
    for (int i = 0; i < 3; ++i)
        list->topLevelItem(i)->setSelected(true);
    // Activating needs exactly one selected document: it is off for none and for three, whereas
    // closing accepts several.
    EXPECT_FALSE(window.activateSelectedAction()->isEnabled());
    EXPECT_TRUE(window.closeSelectedAction()->isEnabled());
    b->saveSucceeds = false;
    window.saveSelectedAction()->trigger();
    // The counters include failed attempts: a saves once, b tries once and fails, c is not
    // reached, 1 + 1 + 0 = 2.
    EXPECT_EQ(a->saves + b->saves + c->saves, 2);  // stops at the failure
    EXPECT_EQ(c->saves, 0);
    b->closeSucceeds = false;
    window.closeSelectedAction()->trigger();
    EXPECT_EQ(a->closes, 1);
    EXPECT_EQ(b->closes, 1);
    EXPECT_EQ(c->closes, 0);  // the refusal stopped it
    // The closed a.c has left the list without the test calling refresh(). The refusing b.c and
    // the untouched c.c stay.
    EXPECT_EQ(texts(list), (QStringList{"b.c", "c.c"}));
}

}  // namespace
