#pragma once
// What a binary editor does to its bytes, without a window: the caret and the selection, the view's
// first line, typing by nibble or by character, deletion, pasting, bookmarks, the search and the
// undo history. The BinaryEdit widget is a view over it that adds keys, mouse, painting, files and
// dialogs.
//
// Every caret movement ends in moveCaretTo, which also grows a growable buffer when the caret goes
// past its end (one extend record) and keeps the caret inside a fixed-size one. Every change of the
// bytes is one undo record, so undoing the whole history gives back the bytes the history began
// with: the zero byte that pads an empty buffer is an extend record too.
//
// Select All puts the caret just past the last byte without growing anything; the next key or
// relative move from there first runs the caret move to the caret itself (which grows a growable
// buffer by a zero byte, as any move past the end does).
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "ide/editors/binary/binaryeditinterface.h"

// One undo record.
struct BinaryEditAction {
    enum Type : uint32_t { Insert = 1, Overwrite = 2, Delete = 4, Extend = 8 };
    uint32_t type = 0;
    uint32_t position = 0;  // Extend: the caret target that grew the buffer
    uint32_t oldValue = 0;  // Overwrite, Delete: the byte before; Extend: the size before
    uint32_t newValue = 0;  // Insert, Overwrite: the byte after; Extend: the size after
    bool operator==(const BinaryEditAction&) const = default;
};

class BinaryEditModel {
public:
    explicit BinaryEditModel(std::unique_ptr<BinaryEditInterface> buffer);

    BinaryEditInterface& buffer() const { return *bytes; }
    // Takes a new buffer (the old one is returned); caret, selection and view go to the start, the
    // history is cleared.
    std::unique_ptr<BinaryEditInterface> replaceBuffer(std::unique_ptr<BinaryEditInterface> buffer);

    // Shared by every binary editor of the process: typing inserts instead of overwriting.
    static bool insertMode;

    uint32_t top = 0;     // the first byte of the first visible line, a multiple of 16
    uint32_t caret = 0;
    uint32_t anchor = 0;  // the other end of the selection
    bool highNibble = true;
    bool textMode = false;
    int visibleLines = 0;  // set by the view

    // The selection: the bytes from min(caret, anchor) up to, not including, max(caret, anchor).
    uint32_t selectionStart() const { return caret < anchor ? caret : anchor; }
    uint32_t selectionEnd() const { return caret < anchor ? anchor : caret; }
    bool caretPastEnd() const { return pastEnd; }

    // ---- caret movement
    // A target that is negative when read as a signed 32-bit number is ignored.
    void moveCaretTo(int64_t target);
    void charLeft();
    void charLeftExtend();
    void charRight();
    void charRightExtend();
    void wordLeft();
    void wordLeftExtend();
    void wordRight();
    void wordRightExtend();
    void lineStart();
    void lineStartExtend();
    void lineEnd();
    void lineEndExtend();
    void lineUp();
    void lineUpExtend();
    void lineDown();
    void lineDownExtend();
    void sectorUp();
    void sectorDown();
    void pageUp();
    void pageDown();
    void documentStart();
    void documentStartExtend();
    void documentEnd();
    void documentEndExtend();
    void selectAll();
    // The view: top = line·16, not limited by the size.
    void setTopLine(int line);
    // Where a mouse press or drag step hits: the caret moves there, the anchor stays when asked.
    void clickAt(uint32_t address, bool keepAnchor);

    // ---- editing; each returns whether the key or command was taken
    // A character typed in the character pane (a code from 1 to 255).
    bool typeCharacter(uint8_t code);
    // A hex digit typed in the hex pane (0 to 15).
    bool typeHexDigit(int value);
    void del();
    void deleteBack();
    // Growable: inserted at the caret; fixed-size: written over the bytes from the caret, those past
    // the end dropped; read-only: nothing. The caret ends after the last byte written.
    void pasteBytes(const QByteArray& data);
    void toggleReadOnly();
    void toggleExtendFile();
    // New bytes from outside (a memory image): modified, history cleared, caret to 0.
    void setData(const QByteArray& data);

    // ---- bookmarks: addresses in the order set, each once
    std::vector<uint32_t> bookmarks;
    void bookmarkToggle();
    void bookmarkNext();
    void bookmarkPrev();
    void bookmarkFirst();
    void bookmarkLast();
    void bookmarkClearAll() { bookmarks.clear(); }
    bool isBookmarked(uint32_t address) const;

    // ---- search
    // The caret to the address with the buffer held fixed-size: nothing grows.
    void findAddress(uint32_t address);
    // The next byte of that value after the caret, wrapping (the caret's own byte is not tried).
    bool findNextValue(unsigned value);
    // The next place that holds the text's bytes; an empty text searches the last text again. A
    // one-character text does not wrap.
    bool findNextValue(const QString& text);
    bool findNext() { return findNextValue(QString()); }
    // The last search as text; empty before any (the byte 0 is the one-character text "\0").
    QString lastSearch;

    // ---- undo history
    const std::vector<BinaryEditAction>& history() const { return actions; }
    int historyIndex() const { return index; }
    bool canUndo() const { return index >= 0; }
    bool canRedo() const { return index + 1 < int(actions.size()); }
    // What Undo and Redo would take back or do again, as the Edit menu names it; empty for none.
    QString undoName() const { return canUndo() ? actionName(actions[size_t(index)].type) : QString(); }
    QString redoName() const { return canRedo() ? actionName(actions[size_t(index + 1)].type) : QString(); }
    static QString actionName(uint32_t type);
    void recordAction(uint32_t type, uint32_t position, uint32_t oldValue, uint32_t newValue);
    void undo();
    void redo();
    void clearHistory();

private:
    // Runs the caret move a caret past the end (after Select All) or on an empty buffer waits for.
    void settle();
    // Runs the move with the buffer held fixed-size.
    template <class Move>
    void fixedMove(Move move);
    template <class Move>
    void keepingAnchor(Move move);
    void deleteAtCaret(bool advance);

    std::unique_ptr<BinaryEditInterface> bytes;
    std::vector<BinaryEditAction> actions;
    int index = -1;
    bool pastEnd = false;
    bool replaying = false;
};
