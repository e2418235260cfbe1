#pragma once
// The Bookmarks pane: the one list of bookmarks of all files. Unnamed bookmarks carry a sequence
// number, the nine numbered ones -1 to -9; the list keeps bookmarks 1 to 9 first, then the unnamed
// ones in the order they were made. The pane sets and clears the bookmark flags of lines in open
// code editors, moves between bookmarks over all files or within the active document, follows
// lines inserted and removed so that bookmarks stay on their text, and keeps its list in the
// session file. Going to a bookmark is a locate request for the main window.
//
// Each file's bookmarks are also kept ordered by line, so that adding one and following an edit
// touch that file's bookmarks alone.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

#include <QHash>
#include "core/qt/path.h"
#include "ide/editors/codeedit/codeeditservices.h"
#include "ide/frame/base/sessionobject.h"
#include "ide/frame/base/varnellistview.h"

class BookmarksWindow;
class CodeEdit;
class DiagnosticData;
class QToolBar;

// Outside any namespace: its class name is its element name in the session file.
class BookmarkItem : public QObject, public VarnelListViewItem {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString path READ path WRITE setPath)
    Q_PROPERTY(int line READ line WRITE setLine)
    Q_PROPERTY(int column READ column WRITE setColumn)
    Q_PROPERTY(int number READ number WRITE setNumber)
public:
    // At the end of the window's list.
    explicit BookmarkItem(BookmarksWindow* window);
    ~BookmarkItem() override;

    QString name() const { return name_; }
    void setName(const QString& name);
    QString path() const { return path_; }
    void setPath(const QString& path);
    // From 0; -1 before it is set.
    int line() const { return line_; }
    void setLine(int line);
    int column() const { return column_; }
    void setColumn(int column) { column_ = column; }
    // -1 to -9 for bookmarks 1 to 9, otherwise the sequence number; setting it sorts the list.
    int number() const { return number_; }
    void setNumber(int number);

    // Bookmark 1 first (-9), then 2 to 9, then the unnamed ones by sequence number.
    static qint64 sortKey(int number);

    QVariant data(int column, int role) const override;
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    friend class BookmarksWindow;
    BookmarksWindow* window;
    QString name_;
    QString path_;
    int line_ = -1;
    int column_ = -1;
    int number_ = 0;
};

// One document's bookmarks, ordered by line.
using BookmarkList = QList<BookmarkItem*>;

class BookmarksWindow : public QWidget, public SessionObject, public CodeEditBookmarks {
    Q_OBJECT
public:
    explicit BookmarksWindow(QWidget* parent = nullptr);
    ~BookmarksWindow() override;

    // Replaces a bookmark on that line of the file; sets the line's flag in the file's open editor.
    void addBookmark(const Path& path, int line, int column, int number) override;
    // The same, answering the new item.
    BookmarkItem* newBookmark(const Path& path, int line, int column, int number);
    void removeBookmark(const Path& path, int line);
    // The file's bookmarks ordered by line.
    BookmarkList bookmarksInDocument(const QString& path) const;
    // The lines of the file's bookmarks in list order.
    QList<int> bookmarkLines(const Path& path) const;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(QDomDocument& document, QDomElement& element) override;

    VarnelListView* list() const { return view; }
    QToolBar* toolBar() const { return tools; }
    BookmarkItem* currentBookmark() const { return current.data(); }
    int count() const;
    BookmarkItem* item(int index) const;

    // The last sequence number given to an unnamed bookmark; it only grows during a run.
    static int unnamedCount;
    // Whether removing a bookmark clears the line's flag in an open editor.
    static bool syncEditors;

public Q_SLOTS:
    void clearBookmark();
    void dropBookmark1();
    void dropBookmark2();
    void dropBookmark3();
    void dropBookmark4();
    void dropBookmark5();
    void dropBookmark6();
    void dropBookmark7();
    void dropBookmark8();
    void dropBookmark9();
    void goToBookmark1();
    void goToBookmark2();
    void goToBookmark3();
    void goToBookmark4();
    void goToBookmark5();
    void goToBookmark6();
    void goToBookmark7();
    void goToBookmark8();
    void goToBookmark9();
    void nextBookmark();
    void prevBookmark();
    void firstBookmark();
    void lastBookmark();
    void clearAllBookmarks();
    void nextBookmarkInDocument();
    void prevBookmarkInDocument();
    void firstBookmarkInDocument();
    void lastBookmarkInDocument();
    void clearAllBookmarksInDocument();
    void goToBookmark(QTreeWidgetItem* item);
    void goToBookmark(QTreeWidgetItem* item, const QString& text);
    // A 0-based line: bookmarks below it move down.
    void linesInserted(const Path& path, int line, int count);
    // Bookmarks on the lines go, those below move up.
    void linesDeleted(const Path& path, int line, int count);
    // An editor's report (1-based line, count positive for inserted lines).
    void editorLinesChanged(const Path& path, int line, int count);

Q_SIGNALS:
    void locateResult(const DiagnosticData& result);
    void message(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class BookmarkItem;
    // The current row comes into view once the event loop runs: scrolling lays out the whole list,
    // which a run of additions must not pay for each time.
    QTimer scrollTimer;
    void dropBookmark(int number);
    void goToNumbered(int number);
    BookmarkItem* numbered(int number) const;
    void removeItem(BookmarkItem* item);
    // The active code editor, or null.
    CodeEdit* activeEditor() const;
    CodeEdit* editorOf(const QString& path) const;
    void goWrapped(BookmarkItem* item);
    // The active editor's bookmarks and caret line; false (with the message when it has none)
    // when there is nothing to go to.
    bool inDocument(BookmarkList& marks, int& caretLine);
    void place(BookmarkItem* item);
    // The file index: each path's items ordered by line.
    void indexAdd(BookmarkItem* item);
    void indexRemove(BookmarkItem* item, const QString& path, int line);

    QToolBar* tools;
    VarnelListView* view;
    QPointer<BookmarkItem> current;
    QHash<QString, std::vector<BookmarkItem*>> byPath;
    bool loading = false;
};
