#pragma once
// What the code editor asks of windows outside it: the bookmarks pane, the clipboard ring and the
// find dialog open over it. The windows implement these; the editor knows nothing else of them.
#include <QString>

#include "core/qt/path.h"

// The one list of bookmarks of all files.
class CodeEditBookmarks {
public:
    virtual ~CodeEditBookmarks() = default;
    // Adds a bookmark (number 0: an unnamed one; column -1: none), replacing one on that line, and
    // sets the line's bookmark in the file's open editor.
    virtual void addBookmark(const Path& path, int line, int column, int number) = 0;
};

// The texts recently cut and copied.
class CodeEditClipboardRing {
public:
    virtual ~CodeEditClipboardRing() = default;
    // Every entry's text, oldest first, joined without separator; empty for an empty ring.
    virtual QString allText() const = 0;
    // The selected entry's text, or an empty text.
    virtual QString currentText() const = 0;
    // Selects the next entry, from the oldest back to the newest.
    virtual void selectNext() = 0;
};

// The editor's find and replace dialog while it is open.
class CodeEditFindDialog {
public:
    virtual ~CodeEditFindDialog() = default;
    // "Search in" is "&Selection" rather than "Wh&ole file".
    virtual bool searchInSelection() const = 0;
    virtual bool isReplaceShown() const = 0;
    // Ends the dialog's modal run.
    virtual void hide() = 0;
};
