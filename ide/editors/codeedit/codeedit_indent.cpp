// The code editor's keys for line breaks, indentation and single deletions: Enter, Tab, Shift+Tab,
// the line indent and outdent commands, Backspace, Delete and the word deletions, and the smart
// indentation that follows a line break and a typed brace.
#include <QRegularExpression>

#include <vector>

#include "ide/editors/codeedit/codeedit.h"

namespace {

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

// The characters of the line's leading spaces and tabs.
int leadingLength(const QString& s)
{
    int k = 0;
    while (k < s.size() && isSpaceOrTab(s[k]))
        ++k;
    return k;
}

}  // namespace

// ---- whitespace

void CodeEdit::widenWhitespaceAt(bool useTabs, QCodeBufferPosition p, int width, bool recordIt)
{
    const QString s = buffer_.line(p.line);
    auto blank = [&s](int i) { return i >= 0 && i < s.size() && isSpaceOrTab(s[i]); };
    int a = std::min<int>(p.column, int(s.size())), b = a;
    if (p.column > s.size())
        a = b = p.column;  // virtual space: nothing there yet
    while (blank(a - 1))
        --a;
    while (blank(b))
        ++b;
    beginTransaction();
    if (a == b) {
        const QString fill = makeIndentation(useTabs, options_.tabSize, width, toVisualColumn(p).column);
        if (!fill.isEmpty())
            insertText(p, fill, recordIt);
    } else {
        const int from = toVisualColumn({p.line, a}).column;
        const int to = toVisualColumn({p.line, b}).column;
        const QString old = s.mid(a, b - a);
        const QString fill = makeIndentation(useTabs, options_.tabSize, to - from + width, from);
        if (fill != old) {
            deleteText({p.line, a}, {p.line, b}, recordIt);
            insertText({p.line, a}, fill, recordIt);
        } else {
            setCursorPosition({p.line, b});
        }
    }
    endTransaction();
}

void CodeEdit::insertWhitespace(QCodeBufferPosition position, int width, bool recordIt)
{
    widenWhitespaceAt(options_.useTabs, position, width, recordIt);
}

// The line's leading whitespace becomes indentation of `width`; the caret stays on its character.
static void setIndentation(CodeEdit* e, int line, int width, QCodeBufferPosition caret)
{
    const QString s = e->lineText(line);
    const int k = leadingLength(s);
    const QString fill = e->makeIndentation(e->editOptions().useTabs, e->editOptions().tabSize, width, 0);
    if (fill != s.left(k)) {
        e->deleteText({line, 0}, {line, k}, true);
        e->insertText({line, 0}, fill, true);
    }
    if (caret.line == line)
        caret.column = caret.column < k ? std::min<int>(caret.column, int(fill.size())) : caret.column + int(fill.size()) - k;
    e->setCursorPosition(caret, true);
}

void CodeEdit::indentLine(int line)
{
    beginTransaction(ClearSelection, 0);
    widenWhitespaceAt(options_.useTabs, {line, 0}, std::max(1, options_.indentSize), true);
    endTransaction(ClearSelection);
}

void CodeEdit::outdentLine(int line)
{
    if (!checkEditable())
        return;
    beginTransaction(ClearSelection, 0);
    const int d = lineIndentation(line);
    const int m = std::min(std::max(1, options_.indentSize), d);
    setIndentation(this, line, d - m, caret_);
    endTransaction(ClearSelection);
}

void CodeEdit::lineIndent()
{
    const Command c(this, 60);
    if (!checkEditable())
        return;
    beginTransaction(ClearSelection, 6);
    const QCodeBufferPosition was = caret_;
    const int k = leadingLength(buffer_.line(was.line));
    indentLine(was.line);
    // On the same character: the leading whitespace may have changed its length.
    const int grown = leadingLength(buffer_.line(was.line)) - k;
    setCursorPosition({was.line, was.column < k ? was.column : was.column + grown}, true);
    endTransaction(ClearSelection);
}

void CodeEdit::lineOutdent()
{
    const Command c(this, 61);
    if (!checkEditable())
        return;
    beginTransaction(ClearSelection, 7);
    outdentLine(caret_.line);
    endTransaction(ClearSelection);
}

// ---- Enter, Tab, Shift+Tab

void CodeEdit::enter()
{
    const Command c(this, 42);
    if (!checkEditable())
        return;
    beginTransaction(0, 8);
    if (hasSelection())
        deleteSelection();
    const int L = caret_.line;
    const QString s = buffer_.line(L);
    int i = lineIndentation(L);
    const int v = toVisualColumn(caret_).column;
    if (overwriteMode_) {
        const int column = options_.indentMode == 1 ? fromVisualColumn({L + 1, i}).column : 0;
        setCursorPosition({L + 1, column}, true);
    } else {
        if (s.isEmpty())
            i = caret_.column;
        if (caret_.column > s.size())
            setCursorColumn(int(s.size()), true);
        insertAtCaret(QStringLiteral("\n"));
        if (options_.indentMode == 1) {
            if (buffer_.line(caret_.line).isEmpty())
                setCursorPosition(fromVisualColumn({caret_.line, i}), true);
            else
                insertWhitespace(caret_, std::min(i, v), true);
        }
    }
    smartIndent(true);
    ensureCaretVisible(false);
    endTransaction();
}

void CodeEdit::tab()
{
    const Command c(this, 78);
    if (!checkEditable())
        return;
    const int size = std::max(1, options_.indentSize);
    if (!hasSelection()) {
        const int v = toVisualColumn(caret_).column;
        beginTransaction(0, 8);
        fillToPosition(caret_);
        insertWhitespace(caret_, size - v % size, true);
        endTransaction();
        return;
    }
    const auto [from, to] = selectedLineRange();
    beginTransaction(0, 6);
    for (int line = from; line < to; ++line) {
        beginTransaction(ClearSelection, 0);
        widenWhitespaceAt(options_.useTabs, {line, 0}, size, true);
        endTransaction(ClearSelection);
    }
    selection_ = CodeEditRange(from, 0, to, 0);
    setCursorColumn(0);
    endTransaction(RepaintAll);
}

void CodeEdit::backtab()
{
    const Command c(this, 79);
    if (!checkEditable())
        return;
    const int size = std::max(1, options_.indentSize);
    if (!hasSelection()) {
        const int v = toVisualColumn(caret_).column;
        if (v == 0)
            return;
        moveTo(fromVisualColumn({caret_.line, v - ((v - 1) % size) - 1}), 0);
        return;
    }
    const auto [from, to] = selectedLineRange();
    beginTransaction(0, 7);
    for (int line = from; line < to; ++line)
        outdentLine(line);
    selection_ = CodeEditRange(from, 0, to, 0);
    endTransaction(RepaintAll);
}

// ---- deletions

void CodeEdit::deleteSelection()
{
    if (!checkEditable())
        return;
    beginTransaction(0, 3);
    if (hasSelection()) {
        const QCodeBufferPosition first = selection_.first(), second = selection_.second();
        deleteText(first, second, true);
        setCursorPosition(first);
        clearSelection();
    }
    endTransaction();
}

void CodeEdit::del()
{
    if (checkEditable())
        deleteForward();
}

void CodeEdit::deleteBack()
{
    if (!checkEditable())
        return;
    const Command c(this, 6);
    beginTransaction(0, 3);
    if (hasSelection()) {
        deleteSelection();
        endTransaction();
        return;
    }
    fillToPosition(caret_);
    const int v = toVisualColumn(caret_).column;
    const int d = lineIndentation(caret_.line);
    if (options_.indentMode == 1 && v > 0 && v == d) {
        const int size = std::max(1, options_.indentSize);
        const int line = caret_.line;
        const QString fill = makeIndentation(options_.useTabs, options_.tabSize, v - ((v - 1) % size) - 1, 0);
        deleteText({line, 0}, caret_, true);
        insertText({line, 0}, fill, true);
    } else {
        const QCodeBufferPosition before = buffer_.previousPosition(caret_, true);
        if (before != caret_) {
            deleteText(before, caret_, true);
            setCursorPosition(before);
        }
    }
    endTransaction();
}

void CodeEdit::deleteForward()
{
    if (!checkEditable())
        return;
    const Command c(this, 7);
    beginTransaction(0, 3);
    if (hasSelection()) {
        deleteSelection();
    } else {
        fillToPosition(caret_);
        const QCodeBufferPosition after = buffer_.nextPosition(caret_, true);
        // At the end of the last line there is nothing to join.
        if (after.line < buffer_.lineCount())
            deleteText(caret_, after, true);
    }
    endTransaction();
}

void CodeEdit::deleteWordLeft()
{
    if (caret_ == documentStartPosition() || !checkEditable())
        return;
    const Command c(this, 8);
    beginTransaction(0, 3);
    deleteSelection();
    selection_ = CodeEditRange(caret_.line, caret_.column, -1, -1);
    wordLeftExtend();
    deleteSelection();
    endTransaction(ClearSelection);
}

void CodeEdit::deleteWordRight()
{
    if (!(caret_ < documentEndPosition()) || !checkEditable())
        return;
    const Command c(this, 9);
    beginTransaction(0, 3);
    deleteSelection();
    selection_ = CodeEditRange(caret_.line, caret_.column, -1, -1);
    wordRightExtend();
    deleteSelection();
    endTransaction(ClearSelection);
}

// ---- smart indentation

void CodeEdit::smartIndent(bool force)
{
    if (options_.indentMode != 2)
        return;
    const int L = caret_.line;
    if (L < 0 || L >= buffer_.lineCount())
        return;
    static const QRegularExpression onlyOpen(QStringLiteral("^\\s*\\{\\s*$"));
    static const QRegularExpression onlyClose(QStringLiteral("^\\s*\\}\\s*$"));
    // Whole words only: "document" holds no "do".
    static const QRegularExpression keyword(QStringLiteral("\\b(?:if|else|while|do|for|switch)\\b"));
    const QString s = buffer_.line(L);
    const bool loneOpen = onlyOpen.match(s).hasMatch();
    const bool loneClose = !loneOpen && onlyClose.match(s).hasMatch();
    if ((loneOpen && caret_.column == s.indexOf(u'{') + 1) || (loneClose && caret_.column == s.indexOf(u'}') + 1))
        force = true;
    if (!force)
        return;

    int depth = 0;
    std::vector<bool> braces{true};  // the marker stack: true a brace, false a keyword
    auto keywordOnTop = [&braces] { return !braces.empty() && !braces.back(); };
    auto pop = [&braces] {
        if (!braces.empty())
            braces.pop_back();
    };
    int lastPlain = -1, plainDepth = 0;
    for (int l = std::max(0, L - options_.indentContextLines); l < L; ++l) {
        const QString t = buffer_.line(l);
        if (t.contains(u'{')) {
            if (keywordOnTop())
                pop();
            else
                ++depth;
            braces.push_back(true);
        } else if (t.contains(u'}')) {
            if (depth > 0) {
                --depth;
                pop();
            }
            while (keywordOnTop() && depth >= 1) {
                --depth;
                pop();
            }
        } else if (t.contains(u';')) {
            while (keywordOnTop() && depth >= 1) {
                --depth;
                pop();
            }
        } else if (keyword.match(t).hasMatch()) {
            ++depth;
            braces.push_back(false);
        } else {
            lastPlain = l;
            plainDepth = depth;
        }
    }
    if (loneOpen) {
        if (options_.indentOpenBrace) {
            if (!keywordOnTop()) {
                ++depth;
                braces.push_back(true);
            }
        } else if (keywordOnTop()) {
            --depth;
            pop();
        }
    } else if (loneClose && !options_.indentCloseBrace && depth > 0) {
        --depth;
        pop();
    }
    const int size = std::max(1, options_.indentSize);
    const int want = std::max(0, lineIndentation(lastPlain) + (depth - plainDepth) * size);
    const int now = lineIndentation(L);
    const int v = toVisualColumn(caret_).column;
    beginTransaction();
    setIndentation(this, L, want, caret_);
    setCursorPosition(fromVisualColumn({L, std::max(0, v + want - now)}), true);
    endTransaction();
}
