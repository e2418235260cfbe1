#pragma once
// Stand-ins for the tool panes: Properties, Terminal Emulator, Favorites, Clipboard Ring, JavaScript
// Console, Tip of the Day and Bookmarks.
#include "core/qt/path.h"
#include "ide/app/doubles/panedouble.h"

class PropertiesWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit PropertiesWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Properties")) {}
};

class TerminalEmulatorWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit TerminalEmulatorWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Terminal Emulator")) {}
};

class FavoritesWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit FavoritesWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Favorites")) {}
    void addFavorite(const QString& title, const QString& url) { calls << QStringLiteral("addFavorite ") + title + QLatin1Char(' ') + url; }
};

class ClipboardRingWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit ClipboardRingWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Clipboard Ring")) {}
public Q_SLOTS:
    void clearRing() { record("clearRing"); }
    void addClipboardItem(const QString& text) { calls << QStringLiteral("addClipboardItem ") + text; }
Q_SIGNALS:
    void pasteText(const QString& text);
};

class JavaScriptConsoleWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit JavaScriptConsoleWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("JavaScript Console")) {}
};

class TipOfTheDay : public PaneDouble {
    Q_OBJECT
public:
    explicit TipOfTheDay(QWidget* parent) : PaneDouble(parent, QStringLiteral("Tip of the Day")) {}
    // Shows the tip of that number (wrapping past the last) and stores the number back.
    void setTip(int number) { tip = number; calls << QStringLiteral("setTip %1").arg(number); }
    int tip = -1;
};

class BookmarksWindow : public PaneDouble {
    Q_OBJECT
public:
    explicit BookmarksWindow(QWidget* parent) : PaneDouble(parent, QStringLiteral("Bookmarks")) {}
public Q_SLOTS:
    void nextBookmark() { record("nextBookmark"); }
    void prevBookmark() { record("prevBookmark"); }
    void firstBookmark() { record("firstBookmark"); }
    void lastBookmark() { record("lastBookmark"); }
    void clearAllBookmarks() { record("clearAllBookmarks"); }
    void nextBookmarkInDocument() { record("nextBookmarkInDocument"); }
    void prevBookmarkInDocument() { record("prevBookmarkInDocument"); }
    void firstBookmarkInDocument() { record("firstBookmarkInDocument"); }
    void lastBookmarkInDocument() { record("lastBookmarkInDocument"); }
    void clearAllBookmarksInDocument() { record("clearAllBookmarksInDocument"); }
    void clearBookmark() { record("clearBookmark"); }
    void dropBookmark1() { record("dropBookmark1"); }
    void dropBookmark2() { record("dropBookmark2"); }
    void dropBookmark3() { record("dropBookmark3"); }
    void dropBookmark4() { record("dropBookmark4"); }
    void dropBookmark5() { record("dropBookmark5"); }
    void dropBookmark6() { record("dropBookmark6"); }
    void dropBookmark7() { record("dropBookmark7"); }
    void dropBookmark8() { record("dropBookmark8"); }
    void dropBookmark9() { record("dropBookmark9"); }
    void goToBookmark1() { record("goToBookmark1"); }
    void goToBookmark2() { record("goToBookmark2"); }
    void goToBookmark3() { record("goToBookmark3"); }
    void goToBookmark4() { record("goToBookmark4"); }
    void goToBookmark5() { record("goToBookmark5"); }
    void goToBookmark6() { record("goToBookmark6"); }
    void goToBookmark7() { record("goToBookmark7"); }
    void goToBookmark8() { record("goToBookmark8"); }
    void goToBookmark9() { record("goToBookmark9"); }
    void editorLinesChanged(const Path& path, int first, int count)
    {
        calls << QStringLiteral("editorLinesChanged %1 %2 %3").arg(path.nativePath()).arg(first).arg(count);
    }
Q_SIGNALS:
    void message(const QString& text);
};
