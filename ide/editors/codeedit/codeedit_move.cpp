// The code editor's movement and selection commands: characters, words, lines, pages, the window
// and the document, with their Extend variants, the selections of the whole document, a line or a
// word, and the jump to a matching delimiter. Every target goes through setCursorPosition, which
// clamps it and remembers the goal column that vertical moves return to.
#include <QApplication>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_p.h"

// ---- the steps

void CodeEdit::moveTo(QCodeBufferPosition position, int flags)
{
    beginTransaction(flags, 0);
    setCursorPosition(position);
    endTransaction(flags);
}

void CodeEdit::moveCharLeft(int flags)
{
    beginTransaction(flags, 0);
    setCursorPosition(buffer_.previousPosition(caret_, flags & 4));
    endTransaction();
}

void CodeEdit::moveCharRight(int flags)
{
    beginTransaction(flags, 0);
    const QCodeBufferPosition next = buffer_.nextPosition(caret_, flags & 4);
    // Wrapping past the last line's end keeps the caret there.
    if (!(flags & 4) || next.line < buffer_.lineCount())
        setCursorPosition(next);
    endTransaction(flags);
}

void CodeEdit::moveWordRight(int flags)
{
    int l = caret_.line;
    QString s = buffer_.line(l);
    int c = caret_.column;
    const bool validLine = l >= 0 && l < buffer_.lineCount();
    auto at = [&s](int i) { return i < s.size() ? s[i] : QChar(0); };
    if (c < s.size() || !validLine) {
        if (c < s.size()) {
            if (isWordChar(s[c])) {
                while (c < s.size() && isWordChar(s[c]))
                    ++c;
            } else if (s[c].isSpace()) {
                while (c < s.size() && s[c].isSpace())
                    ++c;
            } else {
                while (c < s.size() && !isWordChar(s[c]))
                    ++c;
            }
        }
    } else {
        ++l;
        s = buffer_.line(l);
        c = 0;
    }
    while (at(c).isSpace())
        ++c;
    if (l >= buffer_.lineCount())
        return;
    moveTo({l, c}, flags);
}

void CodeEdit::moveWordLeft(int flags)
{
    int l = caret_.line;
    int c = caret_.column;
    if (c == 0) {
        if (l <= 0)
            return;
        --l;
        c = buffer_.lineLength(l);
    } else {
        c = std::min(c, buffer_.lineLength(l));
    }
    const QString s = buffer_.line(l);
    while (c > 0 && s[c - 1].isSpace())
        --c;
    if (c > 0 && isWordChar(s[c - 1])) {
        while (c > 0 && isWordChar(s[c - 1]))
            --c;
    } else {
        while (c > 0 && !isWordChar(s[c - 1]))
            --c;
    }
    moveTo({l, c}, flags);
}

void CodeEdit::moveLineUp(int flags)
{
    beginTransaction(flags, 0);
    const int v = toVisualColumn({caret_.line, goalPosition_.column}).column;
    setCursorPosition(fromVisualColumn({caret_.line - 1, v}));
    endTransaction(flags);
}

void CodeEdit::moveLineDown(int flags)
{
    beginTransaction(flags, 0);
    const int v = toVisualColumn({caret_.line, goalPosition_.column}).column;
    setCursorPosition(fromVisualColumn({caret_.line + 1, v}));
    endTransaction(flags);
}

void CodeEdit::smartLineStart(int flags)
{
    const QString s = buffer_.line(caret_.line);
    int column = 0;
    if (!isBlank(s)) {
        int first = 0;
        while (first < s.size() && s[first].isSpace())
            ++first;
        column = caret_.column == first ? 0 : first;
    }
    moveTo({caret_.line, column}, flags);
}

// ---- characters and words

void CodeEdit::charLeft()
{
    const Command c(this, 44);
    if (hasSelection()) {
        moveTo(selection_.first(), ClearSelection);
        return;
    }
    moveCharLeft(4);
}

void CodeEdit::charLeftExtend()
{
    const Command c(this, 45);
    beginTransaction(ExtendSelection, 0);
    setCursorPosition(buffer_.previousPosition(caret_, true));
    endTransaction(ExtendSelection | RepaintAll);
}

void CodeEdit::charRight()
{
    const Command c(this, 46);
    if (hasSelection()) {
        moveTo(selection_.second(), ClearSelection);
        return;
    }
    moveCharRight(options_.virtualSpace ? 0 : 4);
}

void CodeEdit::charRightExtend()
{
    const Command c(this, 47);
    moveCharRight(options_.virtualSpace ? ExtendSelection : ExtendSelection | 4);
}

void CodeEdit::wordLeft()
{
    const Command c(this, 48);
    moveWordLeft(ClearSelection);
}

void CodeEdit::wordLeftExtend()
{
    const Command c(this, 49);
    moveWordLeft(ExtendSelection);
}

void CodeEdit::wordRight()
{
    const Command c(this, 50);
    moveWordRight(ClearSelection);
}

void CodeEdit::wordRightExtend()
{
    const Command c(this, 51);
    moveWordRight(ExtendSelection);
}

// ---- lines

void CodeEdit::lineUp()
{
    const Command c(this, 52);
    if (hasSelection()) {
        beginTransaction();
        setCursorPosition(selection_.first());
        moveLineUp(0);
        clearSelection();
        endTransaction();
        return;
    }
    moveLineUp(0);
}

void CodeEdit::lineUpExtend()
{
    const Command c(this, 53);
    moveLineUp(ExtendSelection);
}

void CodeEdit::lineDown()
{
    const Command c(this, 54);
    if (hasSelection()) {
        beginTransaction();
        setCursorPosition(selection_.second());
        moveLineDown(0);
        clearSelection();
        endTransaction();
        return;
    }
    moveLineDown(0);
}

void CodeEdit::lineDownExtend()
{
    const Command c(this, 55);
    moveLineDown(ExtendSelection);
}

void CodeEdit::lineStart()
{
    const Command c(this, 56);
    smartLineStart(ClearSelection);
}

void CodeEdit::lineStartExtend()
{
    const Command c(this, 57);
    smartLineStart(ExtendSelection);
}

void CodeEdit::lineEnd()
{
    const Command c(this, 58);
    moveTo(lineEndPosition(0), ClearSelection);
}

void CodeEdit::lineEndExtend()
{
    const Command c(this, 59);
    moveTo(lineEndPosition(0), ExtendSelection);
}

void CodeEdit::lineNextEnd()
{
    const Command c(this, 62);
    beginTransaction();
    setCursorColumn(0);
    lineStart();
    lineDown();
    if (!isBlank(buffer_.line(caret_.line)))
        lineEnd();
    endTransaction();
}

void CodeEdit::textStart()
{
    const QString s = buffer_.line(caret_.line);
    int first = 0;
    while (first < s.size() && s[first].isSpace())
        ++first;
    moveTo({caret_.line, first == s.size() ? 0 : first}, 0);
}

void CodeEdit::limitCursor()
{
    if (caret_.column > buffer_.lineLength(caret_.line))
        moveTo(lineEndPosition(0), 0);
}

// ---- pages, the window, the document

void CodeEdit::pageUp()
{
    const Command c(this, 67);
    pageUpBy(ClearSelection);
}

void CodeEdit::pageUpExtend()
{
    const Command c(this, 68);
    pageUpBy(ExtendSelection);
}

void CodeEdit::pageDown()
{
    const Command c(this, 69);
    pageDownBy(ClearSelection);
}

void CodeEdit::pageDownExtend()
{
    const Command c(this, 70);
    pageDownBy(ExtendSelection);
}

void CodeEdit::topOfWindow()
{
    const Command c(this, 34);
    beginTransaction();
    setCursorPosition({topLine_, caret_.column});
    endTransaction(ClearSelection);
}

void CodeEdit::topOfWindowExtend()
{
    const Command c(this, 35);
    moveTo({topLine_, caret_.column}, ExtendSelection);
}

void CodeEdit::bottomOfWindow()
{
    const Command c(this, 36);
    beginTransaction();
    setCursorPosition({topLine_ + visibleLines_ - 1, caret_.column});
    endTransaction(ClearSelection);
}

void CodeEdit::bottomOfWindowExtend()
{
    const Command c(this, 37);
    moveTo({topLine_ + visibleLines_ - 1, caret_.column}, ExtendSelection);
}

void CodeEdit::documentStart()
{
    const Command c(this, 71);
    moveTo(documentStartPosition(), ClearSelection);
}

void CodeEdit::documentStartExtend()
{
    const Command c(this, 72);
    moveTo(documentStartPosition(), ExtendSelection);
}

void CodeEdit::documentEndExtend()
{
    const Command c(this, 73);
    moveTo(documentEndPosition(), ExtendSelection);
}

void CodeEdit::documentEnd()
{
    const Command c(this, 74);
    moveTo(documentEndPosition(), ClearSelection);
}

void CodeEdit::gotoPosition(int column, int line) { moveTo({line, column}, ClearSelection); }

// ---- selections

void CodeEdit::selectAll()
{
    const Command c(this, 75);
    setSelection(CodeEditRange(documentStartPosition(), documentEndPosition()));
}

void CodeEdit::selectLine()
{
    const Command c(this, 76);
    setSelection(CodeEditRange(caret_.line, 0, caret_.line + 1, 0));
}

void CodeEdit::selectWordAt(bool nearest)
{
    const QString s = buffer_.line(caret_.line);
    const int n = int(s.size());
    beginTransaction();
    if (isBlank(s)) {
        clearSelection();
    } else {
        int i = std::min(caret_.column, n - 1);
        if (nearest) {
            while (i < n - 1 && s[i].isSpace())
                ++i;
            while (i > 0 && s[i].isSpace())
                --i;
        }
        if (isWordChar(s[i])) {
            const auto [a, b] = codeedit::wordRun(s, i);
            selection_ = CodeEditRange(caret_.line, a, caret_.line, b);
            setCursorPosition({caret_.line, b});
        } else if (nearest) {
            selection_ = CodeEditRange(caret_.line, i, caret_.line, i + 1);
            setCursorPosition({caret_.line, i + 1});
        } else {
            clearSelection();
        }
    }
    endTransaction(RepaintAll);
}

// ---- delimiters

void CodeEdit::gotoMate(bool extend)
{
    QCodeBufferPosition first, second;
    QChar open, close;
    bool found = false;
    findMate(first, second, open, close, false, found);
    if (!found) {
        QApplication::beep();
        return;
    }
    beginTransaction();
    if (extend)
        selection_ = CodeEditRange(first, second);
    else
        clearSelection();
    setCursorPosition(second);
    endTransaction(RepaintAll);
}

void CodeEdit::matchDelimiter()
{
    const Command c(this, 95);
    gotoMate(false);
}

void CodeEdit::matchDelimiterExtend()
{
    const Command c(this, 96);
    gotoMate(true);
}
