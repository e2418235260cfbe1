// The code editor's line and block commands: sorting, columns, aligning and centring, tabs and
// spaces, the line and word deletions, joining lines and transposing lines or words. Commands that
// rework whole lines rewrite only the lines whose text changes, each in place: the line count, the
// lines' marks and the line numbers stored elsewhere stay as they were.
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ide/editors/codeedit/codeedit.h"

namespace {

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

QString withoutLeadingWhitespace(const QString& s)
{
    int k = 0;
    while (k < s.size() && isSpaceOrTab(s[k]))
        ++k;
    return s.mid(k);
}

// The line with every run of spaces and tabs laid out again at the same width, with tabs or with
// spaces only; a run counts its tab stops from its own column. A line that keeps its text is the
// same string.
QString retabbed(const CodeEdit& e, const QString& s, bool tabs)
{
    const int tab = std::max(1, e.editOptions().tabSize);
    QString out;
    bool changed = false;
    qsizetype copied = 0;
    int v = 0;
    for (qsizetype i = 0; i < s.size();) {
        if (!isSpaceOrTab(s[i])) {
            ++i;
            ++v;
            continue;
        }
        const int start = v;
        const qsizetype begin = i;
        bool hasTab = false;
        for (; i < s.size() && isSpaceOrTab(s[i]); ++i) {
            hasTab |= s[i] == u'\t';
            v = s[i] == u'\t' ? (v / tab + 1) * tab : v + 1;
        }
        // Spaces that stay spaces: without tabs wanted, or short of the next tab stop.
        if (!hasTab && (!tabs || v - start < tab - start % tab))
            continue;
        const QString fill = e.makeIndentation(tabs, tab, v - start, start);
        const QStringView old = QStringView(s).mid(begin, i - begin);
        if (fill == old)
            continue;
        if (!changed) {
            out.reserve(s.size());
            changed = true;
        }
        out += QStringView(s).mid(copied, begin - copied);
        out += fill;
        copied = i;
    }
    if (!changed)
        return s;
    out += QStringView(s).mid(copied);
    return out;
}

// The order of the texts by their UTF-16 units, whatever the locale: a three-way radix quicksort
// over three units at a time, which reads a prefix the lines share once rather than at every
// comparison, and takes lines that repeat (blank ones, braces) down together.
std::vector<int> sortedByUnits(const QStringList& texts)
{
    struct Key {
        const QChar* units;
        int size, index;
    };
    std::vector<Key> keys;
    keys.reserve(std::size_t(texts.size()));
    for (int i = 0; i < int(texts.size()); ++i)
        keys.push_back({texts[i].constData(), int(texts[i].size()), i});
    // Three units from depth d, each one more than its value and 0 past the end.
    auto chunk = [](const Key& k, int d) {
        std::uint64_t c = 0;
        for (int j = d; j < d + 3; ++j)
            c = c << 17 | (j < k.size ? std::uint64_t(k.units[j].unicode()) + 1 : 0);
        return c;
    };
    struct Part {
        int lo, hi, depth;
    };
    std::vector<Part> parts{{0, int(keys.size()), 0}};
    while (!parts.empty()) {
        const auto [lo, hi, d] = parts.back();
        parts.pop_back();
        if (hi - lo < 2)
            continue;
        const std::uint64_t pivot = chunk(keys[std::size_t(lo + (hi - lo) / 2)], d);
        int lt = lo, gt = hi - 1;
        for (int i = lo; i <= gt;) {
            const std::uint64_t c = chunk(keys[std::size_t(i)], d);
            if (c < pivot)
                std::swap(keys[std::size_t(lt++)], keys[std::size_t(i++)]);
            else if (c > pivot)
                std::swap(keys[std::size_t(i)], keys[std::size_t(gt--)]);
            else
                ++i;
        }
        parts.push_back({gt + 1, hi, d});
        // Texts that go on past these three units go on being compared.
        if (pivot & 0x1FFFF)
            parts.push_back({lt, gt + 1, d + 3});
        parts.push_back({lo, lt, d});
    }
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key& k : keys)
        order.push_back(k.index);
    return order;
}

}  // namespace

void CodeEdit::rewriteLines(int from, const QStringList& texts, const QStringList* olds)
{
    const QCodeBufferPosition was = caret_;
    const QuietCaret quiet(this);
    beginTransaction();
    for (int i = 0; i < texts.size(); ++i) {
        const int line = from + i;
        const QString old = olds ? olds->at(i) : buffer_.line(line);
        if (old != texts[i])
            replaceText({line, 0}, old, texts[i], true);
    }
    setCursorPosition(was);
    endTransaction(RepaintAll);
}

// ---- sorting and columns

void CodeEdit::sortLines(bool descending)
{
    if (!hasSelection() || !checkEditable())
        return;
    const auto [from, to] = selectedLineRange();
    const int end = std::min(to, buffer_.lineCount());
    QStringList olds;
    for (int line = from; line < end; ++line)
        olds << buffer_.line(line);
    const std::vector<int> order = sortedByUnits(olds);
    QStringList texts;
    texts.reserve(olds.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        texts << olds.at(order[descending ? order.size() - 1 - i : i]);
    beginTransaction(0, descending ? 16 : 15);
    rewriteLines(from, texts, &olds);
    selection_ = CodeEditRange(from, 0, to, 0);
    endTransaction(RepaintAll);
}

void CodeEdit::sortAscending()
{
    const Command c(this, 65);
    sortLines(false);
}

void CodeEdit::sortDescending()
{
    const Command c(this, 66);
    sortLines(true);
}

void CodeEdit::columnize()
{
    // Not a macro step: it owns no command number.
    if (!hasSelection() || !checkEditable())
        return;
    const auto [from, to] = selectedLineRange();
    QList<QStringList> fields;
    QList<int> widths;
    for (int line = from; line < to; ++line) {
        const QStringList f = buffer_.line(line).split(u' ', Qt::SkipEmptyParts);
        for (int j = 0; j < f.size(); ++j) {
            if (j == widths.size())
                widths << 0;
            widths[j] = std::max(widths[j], int(f[j].size()));
        }
        fields << f;
    }
    QStringList texts;
    for (const QStringList& f : fields) {
        QString s;
        for (int j = 0; j < f.size(); ++j)
            s += f[j].leftJustified(widths[j] + 1, u' ');
        texts << s;
    }
    beginTransaction(0, 15);
    rewriteLines(from, texts);
    selection_ = CodeEditRange(from, 0, to, 0);
    endTransaction(RepaintAll);
}

// ---- aligning

void CodeEdit::alignLines(int mode)
{
    if (!hasSelection() || !checkEditable())
        return;
    const auto [from, to] = selectedLineRange();
    beginTransaction(0, 22);
    if (mode != 0) {
        // Right and centre measure the lines with their tabs laid out as spaces.
        QStringList spaced;
        for (int line = from; line < to; ++line)
            spaced << retabbed(*this, buffer_.line(line), false);
        rewriteLines(from, spaced);
    }
    int least = INT_MAX, right = 0;
    for (int line = from; line < to; ++line) {
        least = std::min(least, lineIndentation(line));
        right = std::max(right, toVisualColumn({line, buffer_.lineLength(line)}).column);
    }
    QStringList texts;
    for (int line = from; line < to; ++line) {
        const QString rest = withoutLeadingWhitespace(buffer_.line(line));
        const int n = int(rest.size());
        const int width = mode == 0 ? least : mode == 1 ? right - n : (least + right - n) / 2;
        texts << makeIndentation(options_.useTabs, options_.tabSize, std::max(0, width), 0) + rest;
    }
    rewriteLines(from, texts);
    selection_ = CodeEditRange(from, 0, to, 0);
    setCursorColumn(0);
    endTransaction(RepaintAll);
}

void CodeEdit::alignLeft()
{
    const Command c(this, 85);
    alignLines(0);
}

void CodeEdit::alignRight()
{
    const Command c(this, 86);
    alignLines(1);
}

void CodeEdit::center()
{
    const Command c(this, 87);
    alignLines(2);
}

// ---- tabs and spaces

void CodeEdit::retabLines(bool tabs)
{
    if (!checkEditable())
        return;
    int from = caret_.line, to = caret_.line;
    if (hasSelection()) {
        from = selection_.first().line;
        to = selection_.second().line;
    }
    to = std::min(to, buffer_.lineCount() - 1);
    QStringList texts;
    for (int line = from; line <= to; ++line)
        texts << retabbed(*this, buffer_.line(line), tabs);
    const int visual = toVisualColumn(caret_).column;
    beginTransaction(0, tabs ? 20 : 21);
    clearSelection();
    if (from <= to)
        rewriteLines(from, texts);
    setCursorPosition(fromVisualColumn({caret_.line, visual}));
    endTransaction(ClearSelection | RepaintAll);
}

void CodeEdit::tabify()
{
    const Command c(this, 80);
    retabLines(true);
}

void CodeEdit::untabify()
{
    const Command c(this, 81);
    retabLines(false);
}

// ---- deletions

void CodeEdit::deleteLine()
{
    const Command c(this, 97);
    if (!checkEditable())
        return;
    beginTransaction(0, 3);
    selectLine();
    deleteSelection();
    endTransaction();
}

void CodeEdit::deleteWord()
{
    const Command c(this, 98);
    if (!checkEditable())
        return;
    beginTransaction(0, 3);
    selectWordAt(true);
    deleteSelection();
    endTransaction();
}

void CodeEdit::deleteStartOfLine()
{
    const Command c(this, 99);
    if (!checkEditable())
        return;
    beginTransaction(0, 3);
    selection_ = CodeEditRange({caret_.line, 0}, caret_);
    deleteSelection();
    endTransaction(RepaintAll);
}

void CodeEdit::deleteEndOfLine()
{
    const Command c(this, 100);
    if (!checkEditable())
        return;
    beginTransaction(0, 3);
    selection_ = CodeEditRange(caret_, lineEndPosition(0));
    deleteSelection();
    endTransaction(RepaintAll);
}

void CodeEdit::deleteSentence()
{
    const Command c(this, 101);
    if (!checkEditable())
        return;
    int line = caret_.line;
    while (line < buffer_.lineCount() && isBlank(buffer_.line(line)))
        ++line;
    while (line < buffer_.lineCount() && !isBlank(buffer_.line(line)))
        ++line;
    const QCodeBufferPosition end = line < buffer_.lineCount() ? QCodeBufferPosition{line, 0} : documentEndPosition();
    if (!(caret_ < end))
        return;
    beginTransaction(0, 3);
    selection_ = CodeEditRange(caret_, end);
    deleteSelection();
    endTransaction(RepaintAll);
}

void CodeEdit::joinLine()
{
    const Command c(this, 102);
    if (!checkEditable() || caret_.line + 1 >= buffer_.lineCount())
        return;
    beginTransaction(0, 3);
    selection_ = CodeEditRange(lineEndPosition(0), {caret_.line + 1, 0});
    deleteSelection();
    endTransaction(RepaintAll);
}

// ---- transposing

void CodeEdit::transposeLines()
{
    const Command c(this, 103);
    if (!checkEditable() || buffer_.lineCount() < 2)
        return;
    // The caret line changes place with the one above it, the first line with the second; the
    // caret ends at the start of the lower of the two, as when the line is taken out and put back.
    const int upper = caret_.line == 0 ? 0 : std::min(caret_.line, buffer_.lineCount() - 1) - 1;
    beginTransaction(ClearSelection, 17);
    rewriteLines(upper, {buffer_.line(upper + 1), buffer_.line(upper)});
    setCursorPosition({upper + 1, 0});
    endTransaction(ClearSelection | RepaintAll);
}

void CodeEdit::transposeWords()
{
    const Command c(this, 104);
    if (!checkEditable())
        return;
    static const QString word = QStringLiteral("[\\w_]+");
    const QCodeBufferPosition start = caret_;
    beginTransaction(ClearSelection, 18);
    while (!isWordChar(charAtCaret()) && caret_ != documentStartPosition())
        charLeft();
    limitCursor();
    while (caret_.column > 0 && isWordChar(charBeforeCaret()))
        setCursorColumn(caret_.column - 1);
    QCodeBufferPosition p = caret_;
    clearSelection();
    // Whole words both ways: a backward search would otherwise stop inside the word before.
    if (!find(caret_, word, true, true, true, false, false, false)) {
        setCursorPosition(start, true);
        endTransaction(ClearSelection);
        return;
    }
    const QString one = selectedText();
    deleteSelection();
    if (!find(caret_, word, true, true, true, true, false, false)) {
        setCursorPosition(p);
        insertText(caret_, one, true);
        setCursorPosition(start, true);
        endTransaction(ClearSelection);
        return;
    }
    const QString two = selectedText();
    deleteSelection();
    insertText(caret_, one, true);
    if (p.line == caret_.line)
        p.column += int(one.size()) - int(two.size());
    setCursorPosition(p);
    insertText(caret_, two, true);
    setCursorPosition(p);
    endTransaction(ClearSelection | RepaintAll);
}
