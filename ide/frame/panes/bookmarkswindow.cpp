/*
 * Keeps bookmarks in two structures at once: the list widget, which orders the items by number,
 * and byPath, which files the same items by document and sorts each group by line. The item
 * setters take an item out of byPath before changing its path or line and file it again
 * afterwards. Commands either walk the list from the last visited bookmark or, within a document,
 * search its group from the caret; both end in goToBookmark, which emits locateResult. Edits
 * reported to editorLinesChanged shift or remove items, and a session load fills the list unsorted
 * and sorts it once.
 */
#include "ide/frame/panes/bookmarkswindow.h"

#include <QDomDocument>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "buildsystem/diagnostics.h"
#include "core/qt/objectxml.h"
#include "ide/actions/actions.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/frame/panes/panes_limits.h"
#include "ide/frame/panes/panetools.h"

// Shared by all windows of the class; clearing the list or loading a session here does not reset
// it.
int BookmarksWindow::unnamedCount = 0;
// While true, removeItem also clears the mark in the document's open editor. linesDeleted turns it
// off for the length of its removals.
bool BookmarksWindow::syncEditors = true;

namespace {

// The text after the last directory separator.
QString fileNamePart(const QString& text)
{
    // Without a separator both searches give -1, and mid(0) returns the whole text.
    const qsizetype at = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return text.mid(at + 1);
}

// Lines count from 0, and -1 is the lowest value kept. The parameter is 64 bits wide so that
// callers can pass the sum of a line and a count without overflowing.
int clampedLine(qint64 line) { return int(std::clamp<qint64>(line, -1, kMaxBookmarkLine)); }

const QIcon& bookmarkIcon(int number)
{
    // The icons are loaded on the first call and shared afterwards. Number -1 picks entry 0 and -9
    // entry 8; the range test comes before the negation, so no extreme value is negated.
    static const QIcon plain = paneIcon("bookmarks");
    static const QIcon numbered[9] = {paneIcon("bookmark-1"), paneIcon("bookmark-2"), paneIcon("bookmark-3"),
                                      paneIcon("bookmark-4"), paneIcon("bookmark-5"), paneIcon("bookmark-6"),
                                      paneIcon("bookmark-7"), paneIcon("bookmark-8"), paneIcon("bookmark-9")};
    return number <= -1 && number >= -9 ? numbered[-number - 1] : plain;
}

bool lineBefore(const BookmarkItem* a, int line) { return a->line() < line; }

QString wrapped(const BookmarkItem* item) { return BookmarksWindow::tr("Search wrapped, at '%1'").arg(item->name()); }

}  // namespace

// ---- BookmarkItem

BookmarkItem::BookmarkItem(BookmarksWindow* window) : VarnelListViewItem(window->view), window(window)
{
    // The item is filed under its initial path and line, so that the first setter call finds it in
    // the index to take out.
    window->indexAdd(this);
}

// The index holds plain pointers, so an item has to leave it before its memory goes.
BookmarkItem::~BookmarkItem() { window->indexRemove(this, path_, line_); }

void BookmarkItem::setName(const QString& name)
{
    name_ = name;
    emitDataChanged();
}

void BookmarkItem::setPath(const QString& path)
{
    if (path == path_)
        return;
    // Taken out while path_ still names the group that holds it; after the assignment the old
    // group could no longer be found.
    window->indexRemove(this, path_, line_);
    path_ = path;
    window->indexAdd(this);
    emitDataChanged();
}

void BookmarkItem::setLine(int line)
{
    // Clamped before the comparison, so that an out-of-range value equal to the stored limit
    // counts as no change.
    line = clampedLine(line);
    if (line == line_)
        return;
    // Each group is searched by halving, so a line must not change while its item sits in the
    // group: the order would break.
    window->indexRemove(this, path_, line_);
    line_ = line;
    window->indexAdd(this);
    emitDataChanged();
}

void BookmarkItem::setNumber(int number)
{
    number_ = number;
    // place relies on the other items being in order, which does not hold halfway through a
    // session load; loadSession sorts at the end instead.
    if (!window->loading)
        window->place(this);
    emitDataChanged();
}

// Puts the numbered bookmarks first, in the order 1 to 9: number -1 gives -9 and -9 gives -1,
// while 0 and above keep their value. Negating in 64 bits keeps even the smallest int from
// overflowing.
qint64 BookmarkItem::sortKey(int number) { return number < 0 ? -qint64(number) - 10 : qint64(number); }

QVariant BookmarkItem::data(int column, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (column) {
        case 0: return fileNamePart(name_);
        case 1: return fileNamePart(path_);
        // Stored lines count from 0, shown ones from 1; the addition is done in 64 bits.
        case 2: return QString::number(qint64(line_) + 1);
        default: return QString();
        }
    }
    if (role == Qt::DecorationRole)
        return column == 0 ? QVariant(bookmarkIcon(number_)) : QVariant();
    return VarnelListViewItem::data(column, role);
}

bool BookmarkItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* b = dynamic_cast<const BookmarkItem*>(&other);
    if (!b)
        return VarnelListViewItem::operator<(other);
    // Whatever the column and direction: a descending sort swaps the operands back.
    const QTreeWidget* view = treeWidget();
    const bool descending = view && view->header()->sortIndicatorOrder() == Qt::DescendingOrder;
    // Take bookmarks 1 and 2, with keys -9 and -8, in a descending sort: Qt asks whether 2 is less
    // than 1, the swapped test -9 < -8 says yes, and 1 still comes first.
    const qint64 mine = sortKey(number_), theirs = sortKey(b->number_);
    return descending ? theirs < mine : mine < theirs;
}

// ---- BookmarksWindow

BookmarksWindow::BookmarksWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_bookmarks_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    tools = paneToolBar(this, tr("Bookmarks Toolbar"), "bookmark-toolbar");
    if (Actions* table = Actions::instance()) {
        tools->addAction(table->BookmarkToggle);
        tools->addSeparator();
        tools->addAction(table->BookmarkPrev);
        tools->addAction(table->BookmarkNext);
        tools->addSeparator();
        tools->addAction(table->BookmarkClearAll);
    }
    addStretch(tools);
    layout->addWidget(tools);
    view = new VarnelListView(this, "bookmark-list");
    view->setHeaderLabels({tr("Bookmark"), tr("File Location"), tr("Line")});
    view->setRootIsDecorated(false);
    // The list keeps its own order (numbered bookmarks first).
    view->setSorting(-1);
    scrollTimer.setSingleShot(true);
    // An interval of 0 runs the scroll once control is back in the event loop. Adding several
    // bookmarks in a row restarts the timer and scrolls once, to the item that is current by then.
    scrollTimer.setInterval(0);
    connect(&scrollTimer, &QTimer::timeout, this, [this] {
        if (QTreeWidgetItem* shown = view->currentItem())
            view->scrollToItem(shown);
    });
    view->header()->setStretchLastSection(true);
    view->header()->setSectionsClickable(false);
    view->setColumnWidth(0, 110);
    view->setColumnWidth(1, 120);
    layout->addWidget(view, 100);
    // Focus given to the window or its tool bar goes to the list, whose key presses eventFilter
    // watches.
    setFocusProxy(view);
    tools->setFocusProxy(view);
    view->installEventFilter(this);
    connect(view, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { goToBookmark(item); });
}

// The list is a child widget; left to the QWidget destructor, its items would be destroyed after
// byPath and would then reach into a dead index.
BookmarksWindow::~BookmarksWindow()
{
    // The items leave the file index while it still exists; the editors stay as they are.
    view->clear();
}

int BookmarksWindow::count() const { return view->topLevelItemCount(); }

// The cast relies on the list holding nothing but BookmarkItems. An index out of range gives null.
BookmarkItem* BookmarksWindow::item(int index) const { return static_cast<BookmarkItem*>(view->topLevelItem(index)); }

bool BookmarksWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and the keypad's Enter are separate keys. Returning true keeps the list from
        // handling the key as well; without a current item it passes on.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view->currentItem()) {
            goToBookmark(view->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The file index

void BookmarksWindow::indexAdd(BookmarkItem* item)
{
    // The operator creates an empty group for a path seen for the first time.
    std::vector<BookmarkItem*>& v = byPath[item->path_];
    const int line = item->line_;
    // The new item goes behind those on the same line, so equal lines stay in order of filing: a 7
    // added to 3, 7, 9 lands between 7 and 9.
    auto at = std::upper_bound(v.begin(), v.end(), line, [](int l, const BookmarkItem* b) { return l < b->line(); });
    v.insert(at, item);
}

// Path and line are those the item was filed under. The search starts at the first entry of that
// line and falls back to the whole group if the item is not found from there.
void BookmarksWindow::indexRemove(BookmarkItem* item, const QString& path, int line)
{
    auto found = byPath.find(path);
    if (found == byPath.end())
        return;
    std::vector<BookmarkItem*>& v = *found;
    auto from = std::lower_bound(v.begin(), v.end(), line, lineBefore);
    auto it = std::find(from, v.end(), item);
    if (it == v.end())
        it = std::find(v.begin(), v.end(), item);
    if (it != v.end())
        v.erase(it);
    // Empty groups are dropped, so a path found in byPath has at least one bookmark. It also means
    // that removing an item can invalidate a reference to its group.
    if (v.empty())
        byPath.erase(found);
}

// Moves the item to its place by number; the others are in order.
void BookmarksWindow::place(BookmarkItem* item)
{
    const int n = count();
    // An item just added usually sits last, so that row is tried before the search through the
    // whole list.
    int index = n > 0 && view->topLevelItem(n - 1) == item ? n - 1 : view->indexOfTopLevelItem(item);
    if (index < 0)
        return;
    const qint64 key = BookmarkItem::sortKey(item->number());
    const bool afterPrevious = index == 0 || BookmarkItem::sortKey(this->item(index - 1)->number()) <= key;
    // The test is strict on this side and not on the other, so an item goes behind others with an
    // equal key, as the search below also arranges.
    const bool beforeNext = index == n - 1 || key < BookmarkItem::sortKey(this->item(index + 1)->number());
    if (afterPrevious && beforeNext)
        return;
    // Taking the item out makes the view choose another current row, so the state is noted first
    // and restored after the insertion.
    const bool wasCurrent = view->currentItem() == item;
    view->takeTopLevelItem(index);
    // One item is out, so n - 1 is the position past the end. Example: key -8 against the
    // remaining keys -9, -7, 0, 1 has high going 4, 2, 1, then low becomes 1, and the item is
    // inserted between -9 and -7.
    int low = 0, high = n - 1;  // the first item whose key is greater
    while (low < high) {
        const int mid = (low + high) / 2;
        if (BookmarkItem::sortKey(this->item(mid)->number()) <= key)
            low = mid + 1;
        else
            high = mid;
    }
    view->insertTopLevelItem(low, item);
    if (wasCurrent)
        view->setCurrentItem(item);
}

// ---- Adding and removing

CodeEdit* BookmarksWindow::activeEditor() const
{
    MainWindowServices* main = mainWindowServices();
    // Passing false asks for no fallback, so commands on the active document do nothing when no
    // code editor is active.
    return main ? main->activeCodeEdit(false) : nullptr;
}

CodeEdit* BookmarksWindow::editorOf(const QString& path) const
{
    MainWindowServices* main = mainWindowServices();
    // Null when the document is not open or is open in something other than a code editor; callers
    // then skip the editor's mark.
    return main ? dynamic_cast<CodeEdit*>(main->findEditor(Path(path))) : nullptr;
}

// Accepts null, so the result of a lookup can be passed straight in. The editor's mark is cleared
// first because its path and line come from the item.
void BookmarksWindow::removeItem(BookmarkItem* item)
{
    if (!item)
        return;
    if (syncEditors)
        if (CodeEdit* editor = editorOf(item->path()))
            editor->clearBookmark(item->line());
    // Asked before the delete, since afterwards the pointer can no longer be compared. If the last
    // visited bookmark goes, the first in the list takes its place.
    const bool wasCurrent = current == item;
    delete item;
    if (wasCurrent)
        current = count() > 0 ? this->item(0) : nullptr;
}

// The first item in list order with that path and line.
static BookmarkItem* firstAt(const QHash<QString, std::vector<BookmarkItem*>>& byPath, const QTreeWidget* view,
                             const QString& path, int line)
{
    auto found = byPath.find(path);
    if (found == byPath.end())
        return nullptr;
    const std::vector<BookmarkItem*>& v = *found;
    auto from = std::lower_bound(v.begin(), v.end(), line, lineBefore);
    BookmarkItem* best = nullptr;
    // Zero doubles as "not looked up yet": with a single match no list search is made, and a true
    // index of 0 is merely looked up again.
    int bestIndex = 0;
    for (auto it = from; it != v.end() && (*it)->line() == line; ++it) {
        if (!best) {
            best = *it;
            continue;
        }
        // Only a session's duplicates get here.
        if (bestIndex == 0)
            bestIndex = view->indexOfTopLevelItem(best);
        const int index = view->indexOfTopLevelItem(*it);
        if (index < bestIndex) {
            best = *it;
            bestIndex = index;
        }
    }
    return best;
}

void BookmarksWindow::addBookmark(const Path& path, int line, int column, int number)
{
    newBookmark(path, line, column, number);
}

// Replaces a bookmark already on that line, then fills in a new item. A negative number is kept
// and gives the name, so -3 becomes "Bookmark 3"; for zero or above the value passed is ignored
// and the next running number is used.
BookmarkItem* BookmarksWindow::newBookmark(const Path& path, int line, int column, int number)
{
    const QString text = path.nativePath();
    // The line is clamped as setLine will clamp it; otherwise a bookmark at the limit would not be
    // recognised as the same place.
    removeItem(firstAt(byPath, view, text, clampedLine(line)));
    auto* item = new BookmarkItem(this);
    item->setPath(text);
    item->setLine(line);
    item->setColumn(column);
    if (number < 0) {
        item->setNumber(number);
        item->setName(tr("Bookmark %1").arg(-qint64(number)));
    } else {
        item->setNumber(++unnamedCount);
        item->setName(tr("Unnamed %1").arg(unnamedCount));
    }
    view->setCurrentItem(item);
    scrollTimer.start();
    // Set after the removal above, which may have cleared the editor's mark on this same line.
    if (CodeEdit* editor = editorOf(text))
        editor->setBookmark(item->line());
    return item;
}

void BookmarksWindow::removeBookmark(const Path& path, int line)
{
    // Does nothing when there is no bookmark on the line; otherwise the first row becomes the
    // selected one afterwards.
    BookmarkItem* item = firstAt(byPath, view, path.nativePath(), clampedLine(line));
    if (!item)
        return;
    removeItem(item);
    if (count() > 0) {
        view->scrollToItem(this->item(0));
        view->setCurrentItem(this->item(0));
    }
}

BookmarkList BookmarksWindow::bookmarksInDocument(const QString& path) const
{
    auto found = byPath.find(path);
    // Returns a copy in line order, so callers can delete bookmarks while walking it. The key has
    // to be spelled as in Path::nativePath.
    return found == byPath.end() ? BookmarkList() : BookmarkList(found->begin(), found->end());
}

QList<int> BookmarksWindow::bookmarkLines(const Path& path) const
{
    QList<int> lines;
    const QString text = path.nativePath();
    if (!byPath.contains(text))
        return lines;
    // Walks the list rather than the group, so the lines come in list order, not ascending.
    for (int i = 0, n = count(); i < n; ++i)
        if (item(i)->path() == text)
            lines << item(i)->line();
    return lines;
}

// ---- Numbered bookmarks

BookmarkItem* BookmarksWindow::numbered(int number) const
{
    // They lead the list.
    for (int i = 0, n = count(); i < n && item(i)->number() < 0; ++i)
        if (item(i)->number() == number)
            return item(i);
    return nullptr;
}

void BookmarksWindow::dropBookmark(int number)
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    removeItem(numbered(number));
    const QCodeBufferPosition caret = editor->caretPosition();
    editor->setBookmark(caret.line);
    newBookmark(editor->fileName(), caret.line, caret.column, number);
}

void BookmarksWindow::goToNumbered(int number)
{
    // A number that is not in use does nothing and shows no message.
    if (BookmarkItem* item = numbered(number))
        goToBookmark(item, QString());
}

// Keys 1 to 9 are passed on as -1 to -9, since a negative number marks a numbered bookmark.
void BookmarksWindow::dropBookmark1() { dropBookmark(-1); }
void BookmarksWindow::dropBookmark2() { dropBookmark(-2); }
void BookmarksWindow::dropBookmark3() { dropBookmark(-3); }
void BookmarksWindow::dropBookmark4() { dropBookmark(-4); }
void BookmarksWindow::dropBookmark5() { dropBookmark(-5); }
void BookmarksWindow::dropBookmark6() { dropBookmark(-6); }
void BookmarksWindow::dropBookmark7() { dropBookmark(-7); }
void BookmarksWindow::dropBookmark8() { dropBookmark(-8); }
void BookmarksWindow::dropBookmark9() { dropBookmark(-9); }
void BookmarksWindow::goToBookmark1() { goToNumbered(-1); }
void BookmarksWindow::goToBookmark2() { goToNumbered(-2); }
void BookmarksWindow::goToBookmark3() { goToNumbered(-3); }
void BookmarksWindow::goToBookmark4() { goToNumbered(-4); }
void BookmarksWindow::goToBookmark5() { goToNumbered(-5); }
void BookmarksWindow::goToBookmark6() { goToNumbered(-6); }
void BookmarksWindow::goToBookmark7() { goToNumbered(-7); }
void BookmarksWindow::goToBookmark8() { goToNumbered(-8); }
void BookmarksWindow::goToBookmark9() { goToNumbered(-9); }

// ---- Going to bookmarks

void BookmarksWindow::goToBookmark(QTreeWidgetItem* item) { goToBookmark(item, QString()); }

void BookmarksWindow::goToBookmark(QTreeWidgetItem* target, const QString& text)
{
    // The cast turns away null as well as items of another type.
    auto* item = dynamic_cast<BookmarkItem*>(target);
    if (!item)
        return;
    view->setCurrentItem(item);
    view->scrollToItem(item);
    // The last visited bookmark is kept apart from the selected row: the next and previous
    // commands start here, so clicking a row does not move their starting point.
    current = item;
    // The diagnostic counts lines from 1.
    const int line = item->line() + 1;
    // A text is given when a search has wrapped, and goes out as a note; an empty one stands for
    // an ordinary jump and gets the plain "At" message.
    if (!text.isEmpty())
        Q_EMIT locateResult(DiagnosticData(Path(item->path()), line, text, DiagnosticData::Note));
    else
        Q_EMIT locateResult(DiagnosticData(Path(item->path()), line, tr("At '%1'").arg(item->name()), DiagnosticData::Plain));
}

void BookmarksWindow::goWrapped(BookmarkItem* item) { goToBookmark(item, wrapped(item)); }

void BookmarksWindow::nextBookmark()
{
    const int n = count();
    if (n == 0) {
        Q_EMIT message(tr("No bookmarks"));
        return;
    }
    // Nothing visited yet: start at the first bookmark without reporting a wrap.
    if (!current) {
        goToBookmark(item(0), QString());
        return;
    }
    const int index = view->indexOfTopLevelItem(current.data());
    // With a single bookmark the index is 0 and n - 1 is 0, so the command wraps to that same
    // bookmark.
    if (index >= n - 1)
        goWrapped(item(0));
    else
        goToBookmark(item(index + 1), QString());
}

void BookmarksWindow::prevBookmark()
{
    const int n = count();
    if (n == 0) {
        Q_EMIT message(tr("No bookmarks"));
        return;
    }
    // Having visited nothing counts as -1, which, like the first row, wraps to the last bookmark.
    const int index = current ? view->indexOfTopLevelItem(current.data()) : -1;
    if (index > 0)
        goToBookmark(item(index - 1), QString());
    else
        goWrapped(item(n - 1));
}

void BookmarksWindow::firstBookmark()
{
    if (count() == 0)
        Q_EMIT message(tr("No bookmarks"));
    else
        goToBookmark(item(0), QString());
}

void BookmarksWindow::lastBookmark()
{
    if (count() == 0)
        Q_EMIT message(tr("No bookmarks"));
    else
        goToBookmark(item(count() - 1), QString());
}

void BookmarksWindow::clearAllBookmarks()
{
    // Each removal takes the first row out of the list, so the loop ends; going through removeItem
    // also clears the marks in open editors.
    while (count() > 0)
        removeItem(item(0));
}

void BookmarksWindow::clearBookmark()
{
    if (CodeEdit* editor = activeEditor())
        removeBookmark(editor->fileName(), editor->caretPosition().line);
}

// ---- Within the active document

bool BookmarksWindow::inDocument(BookmarkList& marks, int& caretLine)
{
    // Fills both results and returns true just when the active document has bookmarks. Without an
    // active editor it fails silently; without bookmarks it reports that.
    CodeEdit* editor = activeEditor();
    if (!editor)
        return false;
    marks = bookmarksInDocument(editor->fileName().nativePath());
    if (marks.isEmpty()) {
        Q_EMIT message(tr("No bookmarks in document"));
        return false;
    }
    caretLine = editor->caretPosition().line;
    return true;
}

void BookmarksWindow::nextBookmarkInDocument()
{
    BookmarkList marks;
    int caretLine = 0;
    if (!inDocument(marks, caretLine))
        return;
    // The marks ascend by line, so the first one past the caret is the nearest. With marks on 4, 9
    // and 15, a caret on 9 goes to 15 and a caret on 15 wraps to 4.
    for (BookmarkItem* b : marks)
        if (b->line() > caretLine) {
            goToBookmark(b, QString());
            return;
        }
    goWrapped(marks.first());
}

void BookmarksWindow::prevBookmarkInDocument()
{
    BookmarkList marks;
    int caretLine = 0;
    if (!inDocument(marks, caretLine))
        return;
    // Searched backwards for the nearest mark above; one on the caret's own line is skipped, so
    // the command can be repeated.
    for (auto it = marks.crbegin(); it != marks.crend(); ++it)
        if ((*it)->line() < caretLine) {
            goToBookmark(*it, QString());
            return;
        }
    goWrapped(marks.last());
}

void BookmarksWindow::firstBookmarkInDocument()
{
    BookmarkList marks;
    int caretLine = 0;
    if (inDocument(marks, caretLine))
        goToBookmark(marks.first(), QString());
}

void BookmarksWindow::lastBookmarkInDocument()
{
    BookmarkList marks;
    int caretLine = 0;
    if (inDocument(marks, caretLine))
        goToBookmark(marks.last(), QString());
}

void BookmarksWindow::clearAllBookmarksInDocument()
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    // Runs over a copy, because each removal erases an entry from the group itself.
    for (BookmarkItem* b : bookmarksInDocument(editor->fileName().nativePath()))
        removeItem(b);
}

// ---- Following edits

void BookmarksWindow::editorLinesChanged(const Path& path, int line, int count)
{
    const int at = line > INT_MIN ? line - 1 : line;
    if (count > 0)
        linesInserted(path, at, count);
    else
        linesDeleted(path, at, -qint64(count) > kMaxBookmarkLine ? kMaxBookmarkLine : -count);
}

void BookmarksWindow::linesInserted(const Path& path, int line, int n)
{
    auto found = byPath.find(path.nativePath());
    if (n <= 0 || found == byPath.end())
        return;
    // The lines are written directly: setLine would take items out of the very group being walked.
    std::vector<BookmarkItem*>& v = *found;
    // Ordered by line: the moved ones stay in order.
    for (auto it = std::upper_bound(v.begin(), v.end(), line, [](int l, const BookmarkItem* b) { return l < b->line(); });
         it != v.end(); ++it)
        (*it)->line_ = clampedLine(qint64((*it)->line_) + n);
    // Writing line_ directly tells the view nothing, so the repaint is asked for here.
    view->viewport()->update();
}

void BookmarksWindow::linesDeleted(const Path& path, int line, int n)
{
    const QString text = path.nativePath();
    if (n <= 0 || !byPath.contains(text))
        return;
    const qint64 end = qint64(line) + n;  // the first line that stays
    const std::vector<BookmarkItem*>& v = byPath[text];
    // Collected first, because removeItem erases from the group and with its last item the group
    // itself.
    std::vector<BookmarkItem*> gone;
    for (auto it = std::lower_bound(v.begin(), v.end(), line, lineBefore); it != v.end() && (*it)->line() < end; ++it)
        gone.push_back(*it);
    // Keeps these removals from clearing marks in the editor. The earlier value is put back
    // afterwards, not simply true.
    const bool sync = syncEditors;
    syncEditors = false;
    for (BookmarkItem* b : gone)
        removeItem(b);
    syncEditors = sync;
    // Looked up again, since the reference above may be dead by now.
    auto found = byPath.find(text);
    if (found != byPath.end())
        for (auto it = std::lower_bound(found->begin(), found->end(), clampedLine(end), lineBefore); it != found->end(); ++it)
            (*it)->line_ = clampedLine(qint64((*it)->line_) - n);
    view->viewport()->update();
}

// ---- Session

void BookmarksWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    // Written in list order, which the stable sort on loading keeps for bookmarks with equal keys.
    for (int i = 0, n = count(); i < n; ++i) {
        QDomElement child;
        writeObjectProperties(document, element, item(i), child, "BookmarkItem");
    }
}

void BookmarksWindow::loadSession(QDomDocument&, QDomElement& element)
{
    // Comes before the null check, so a session without bookmarks still empties the list.
    clearAllBookmarks();
    if (element.isNull())
        return;
    loading = true;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Unlike newBookmark, nothing here looks for an earlier bookmark on the same line, so
        // duplicates in the file are kept.
        auto* item = new BookmarkItem(this);
        readObjectProperties(node.toElement(), item, ObjectSource::OwnFile, "BookmarkItem", EmptyAttribute::Ignored);
    }
    loading = false;
    // One stable sort by number for the whole file.
    QList<QTreeWidgetItem*> items;
    // Rows are taken from the end and prepended, which preserves their order. Leaving the list
    // does not destroy the items, so they stay filed in byPath meanwhile.
    for (int n = count(); n > 0; --n)
        items.prepend(view->takeTopLevelItem(n - 1));
    std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return BookmarkItem::sortKey(static_cast<const BookmarkItem*>(a)->number()) <
               BookmarkItem::sortKey(static_cast<const BookmarkItem*>(b)->number());
    });
    view->addTopLevelItems(items);
}
