// The code editor's search: find from the caret line by line with its wrap notes, the commands
// that repeat the last search, replace one match or all of them in a range, bookmark every line
// that holds a match, and search for the selected word. A match never spans a line break.
#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <cstring>

#include "core/qt/regexsearch.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_p.h"
#include "ide/editors/codeedit/codeeditservices.h"

namespace {

// Tells from a line's stored units, without copying them, that a plain text cannot match there;
// answers "may" for expressions and for what it cannot judge cheaply. A plain text matched case by
// case it searches itself, exactly as the expression would: the first acceptable match at or after
// a column, or the last one at or before it.
class LineFilter {
public:
    // Searching visits one line at a time: LineFilter rules lines out or finds case-sensitive
    // plain text directly in the stored units, and the rest goes to searchRegExp(). find() starts
    // from the caret or selection, selects what it finds and puts the caret behind it, which is
    // where the next call goes on. replaceNext() replaces a selected match and then calls find(),
    // while replaceOrMark() walks a range by itself and adjusts its end as the text changes. The
    // commands read FindSettings afresh on each call.
    LineFilter(const QString& text, bool regularExpression, bool matchCase) : text(text), matchCase(matchCase)
    {
        if (regularExpression || text.isEmpty())
            return;
        judged = true;
        latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
        ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (latin1)
            bytes = text.toLatin1();
    }

    bool mayMatch(const QCodeLine& line) const
    {
        // A false answer must be certain, as the line is then skipped; true only means that the
        // real search has to look.
        if (!judged)
            return true;
        // Wide lines are ruled out only when case matters. Without it, characters beyond Latin-1
        // can fold onto ASCII letters, as the Kelvin sign does onto "k", so a plain comparison
        // could miss a match.
        if (!line.isNarrow())
            return !matchCase || QStringView(line.wideData(), line.length()).contains(QStringView(text));
        const char* data = line.narrowData();
        const std::size_t n = std::size_t(line.length());
        if (n == 0)
            return false;
        // A text with a character above U+00FF cannot occur in a narrow line, which holds one byte
        // per character.
        if (matchCase)
            return latin1 && memmem(data, n, bytes.constData(), std::size_t(bytes.size())) != nullptr;
        // Below U+0100 only the ASCII letters fold onto other characters, and only onto each other.
        return !ascii || containsFolded(data, n);
    }

    // Whether search() answers for the expression.
    bool searches() const { return judged && matchCase; }

    // The column of the match, or -1; the text matched is the text itself.
    int search(const QCodeLine& line, int from, bool forwards, bool wholeWords) const
    {
        const int n = int(line.length());
        const int k = int(text.size());
        // A forward start behind the line's end finds nothing, while a backward one is pulled back
        // to the end by the next statement.
        if (forwards && from > n)
            return -1;
        from = std::min(from, n);
        int found = -1;
        // A backward search also runs from the left and keeps the last hit not beyond from. In "ab
        // ab", searching "ab" backwards from column 3 gives 3, and from column 2 gives 0. Moving
        // on by one column also finds overlapping hits: "aa" in "aaa" stands at 0 and 1.
        for (int at = forwards ? from : 0; (at = next(line, at)) >= 0; ++at) {
            if (!forwards && at > from)
                break;
            // Only the characters just outside the hit are tested, and the ends of the line count
            // as boundaries. "foo" is refused in "foo_bar" because "_" follows it, but accepted in
            // "foo-bar".
            const bool accepted = !wholeWords || (!wordAt(line, at - 1) && !wordAt(line, at + k));
            if (accepted) {
                found = at;
                if (forwards)
                    break;
            }
        }
        return found;
    }

private:
    // Folds ASCII only and does not depend on the locale; other bytes are returned as they are.
    static char folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

    // The whole-word test of every search: ASCII letters, digits and "_" are word characters.
    static bool wordAt(const QCodeLine& line, int i)
    {
        if (i < 0 || i >= line.length())
            return false;
        const char16_t u = line.at(i);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    }

    // The first place at or after `from` where the text stands, or -1.
    int next(const QCodeLine& line, int from) const
    {
        const qsizetype n = line.length();
        // Too little room is left for the text. The lengths are signed, so a text longer than the
        // line gives a negative limit and is refused for any column from 0 up.
        if (from > n - text.size())
            return -1;
        if (line.isNarrow()) {
            if (!latin1)
                return -1;
            const void* hit = memmem(line.narrowData() + from, std::size_t(n - from), bytes.constData(),
                                     std::size_t(bytes.size()));
            // The hit is a pointer into the whole line, so the column is counted from the line's
            // start and not from from.
            return hit ? int(static_cast<const char*>(hit) - line.narrowData()) : -1;
        }
        return int(QStringView(line.wideData(), n).indexOf(QStringView(text), from));
    }

    bool containsFolded(const char* data, std::size_t n) const
    {
        const std::size_t k = std::size_t(bytes.size());
        if (k > n)
            return false;
        // Reading the first byte is valid because the constructor leaves empty texts unjudged, and
        // those do not get here.
        const char first = folded(bytes[0]);
        // Written as i + k <= n because the values are unsigned and a subtraction could wrap
        // round.
        for (std::size_t i = 0; i + k <= n; ++i) {
            if (folded(data[i]) != first)
                continue;
            std::size_t j = 1;
            while (j < k && folded(data[i + j]) == folded(bytes[qsizetype(j)]))
                ++j;
            if (j == k)
                return true;
        }
        return false;
    }

    QString text;
    QByteArray bytes;
    bool matchCase;
    bool judged = false;
    bool latin1 = false;
    bool ascii = false;
};

}  // namespace

FindSettings FindSettings::read()
{
    FindSettings f;
    // Without an EnvironmentSettings instance the result keeps the defaults of its members.
    if (EnvironmentSettings* settings = EnvironmentSettings::instance())
        settings->findSettings(f.findText, f.replaceText, f.matchWholeWord, f.matchCase, f.useRegExp, f.searchUp);
    return f;
}

// ---- find

bool CodeEdit::find(QCodeBufferPosition, const QString& text, bool regularExpression, bool wholeWord, bool matchCase,
                    bool searchUp, bool interactive, bool wrap)
{
    const int count = buffer_.lineCount();
    int n = caret_.line;
    int b = caret_.column;
    // With a selection the search starts one column beside its start, so that a repeated search
    // does not return the match just found. A match at column 4 continues from 5 downwards or from
    // 3 upwards; upwards from column 0 gives -1, which skips the line.
    if (hasSelection())
        b = selection_.first().column + (searchUp ? -1 : 1);
    // n may equal count, a place below the last line with nothing to search; a downward search
    // wraps from there.
    n = std::min(n, count);
    if (searchUp && n >= count && count > 0) {
        // From below the last line an upward search starts at the last line's end, and so comes
        // back to its starting line.
        n = count - 1;
        b = buffer_.lineLength(n);
    }
    const int start = n;
    bool wrapped = false;
    if (interactive)
        emit message(QStringLiteral("Ready"));
    searchRegExp_ = makeRegExp(text, regularExpression, matchCase);
    const LineFilter filter(text, regularExpression, matchCase);
    auto notFound = [&] {
        if (interactive)
            showMessageBox(QApplication::activeWindow(), QMessageBox::Warning, QStringLiteral("Find"),
                           QStringLiteral("Cannot find the string '%1'").arg(text));
        return false;
    };
    // An empty buffer is settled here, because wrapping upwards would set n to -1.
    if (count == 0)
        return notFound();
    for (;;) {
        const QCodeLine* line = n < count ? buffer_.at(n) : nullptr;
        if (b >= 0 && line && filter.mayMatch(*line)) {
            QString matched;
            QRegularExpressionMatch match;
            int u;
            // The filter finds plain, case-sensitive text without building a QString of the line.
            // The match object is then empty, which is enough because a plain text has no
            // captures.
            if (filter.searches()) {
                u = filter.search(*line, b, !searchUp, wholeWord);
                matched = text;
                match = QRegularExpressionMatch();
            } else {
                u = searchRegExp(searchRegExp_, line->text(), b, !searchUp, wholeWord, matched, &match);
            }
            if (u >= 0) {
                searchMatch_ = match;
                beginTransaction();
                // The caret goes to the end of the match in both directions; an upward search
                // still gets on because it starts from the selection's beginning.
                selection_ = CodeEditRange(n, u, n, u + int(matched.size()));
                setCursorPosition({n, u + int(matched.size())});
                endTransaction(RepaintAll);
                return true;
            }
        }
        if (wrapped && n == start)
            return notFound();
        if (searchUp) {
            if (n > 0) {
                --n;
            } else {
                // Without wrap the search ends here with false and no message box.
                if (!wrap)
                    return false;
                n = count - 1;
                wrapped = true;
                if (interactive)
                    emit note(QStringLiteral("Passed the start of file"));
            }
            // An upward search enters the line at its end, so every match in it lies at or before
            // the start column.
            b = buffer_.lineLength(n);
        } else {
            if (n == count) {
                if (!wrap)
                    return false;
                n = 0;
                wrapped = true;
                if (interactive)
                    emit note(QStringLiteral("Passed the end of file"));
            } else {
                ++n;
            }
            b = 0;
        }
    }
}

void CodeEdit::findAgain()
{
    codeedit::guarded("findAgain", [this] {
        const FindSettings f = FindSettings::read();
        beginTransaction();
        const bool found = find(caret_, f.findText, f.useRegExp, f.matchWholeWord, f.matchCase, f.searchUp, true, true);
        endTransaction(RepaintAll);
        EnvironmentSettings* settings = EnvironmentSettings::instance();
        // Without settings keepOpen is false, so a hit hides the dialog, except when it shows its
        // replace part.
        const bool keepOpen = settings && settings->textEditorFindKeepFindDialogOpen()->boolValue();
        if (found && !keepOpen && findDialog_ && !findDialog_->isReplaceShown())
            findDialog_->hide();
    });
}

void CodeEdit::findNext()
{
    codeedit::guarded("findNext", [this] {
        const FindSettings f = FindSettings::read();
        beginTransaction();
        find(caret_, f.findText, f.useRegExp, f.matchWholeWord, f.matchCase, false, true, true);
        endTransaction(RepaintAll);
    });
}

void CodeEdit::findPrev()
{
    codeedit::guarded("findPrev", [this] {
        const FindSettings f = FindSettings::read();
        beginTransaction();
        find(caret_, f.findText, f.useRegExp, f.matchWholeWord, f.matchCase, true, true, true);
        endTransaction(RepaintAll);
    });
}

static void searchSelected(CodeEdit* e, bool up)
{
    // Without a selection the word at the caret is selected first; if that gives nothing, the
    // search is not started.
    if (!e->hasSelection())
        e->selectWord();
    const QString text = e->hasSelection() ? e->selectedText() : QString();
    if (text.isEmpty())
        return;
    // The text is searched literally, case by case and also inside words, whatever the find
    // settings say.
    e->find(e->caretPosition(), text, false, false, true, up, true, true);
    if (EnvironmentSettings* settings = EnvironmentSettings::instance())
        addToHistory(settings->textEditorFindHistory(), text);
}

void CodeEdit::findNextSelected()
{
    codeedit::guarded("findNextSelected", [this] { searchSelected(this, false); });
}

void CodeEdit::findPrevSelected()
{
    codeedit::guarded("findPrevSelected", [this] { searchSelected(this, true); });
}

// ---- replace and mark

void CodeEdit::replaceNext()
{
    codeedit::guarded("replaceNext", [this] {
        const FindSettings f = FindSettings::read();
        // Only a selection that is a match of the find text under the options is replaced; any
        // other selection is left alone and the next match is found.
        if (hasSelection() && selection_.anchorLine == selection_.endLine && checkEditable()) {
            const QCodeBufferPosition first = selection_.first(), second = selection_.second();
            // The whole line is searched and not just the selected text, so the whole-word test
            // can see the characters next to the selection.
            const QString line = buffer_.line(first.line);
            const QRegularExpression e = makeRegExp(f.findText, f.useRegExp, f.matchCase);
            QString matched;
            QRegularExpressionMatch match;
            // The match must start at the selection's first column and end at its last: with "ab"
            // selected in columns 4 to 6, the hit is at 4 and 4 + 2 is 6. An empty selection fails
            // the first test.
            if (first.column < second.column &&
                searchRegExp(e, line, first.column, true, f.matchWholeWord, matched, &match) == first.column &&
                first.column + matched.size() == second.column) {
                QString replacement = f.replaceText;
                // Only an expression has captures to fill in; in plain mode the replacement is
                // inserted as typed.
                if (f.useRegExp)
                    substituteCaptures(match, replacement);
                beginTransaction();
                replaceText(first, matched, replacement, true);
                // find() would otherwise take its start column from the selection instead of from
                // the caret.
                clearSelection();
                endTransaction(RepaintAll);
            }
        }
        beginTransaction();
        find(caret_, f.findText, f.useRegExp, f.matchWholeWord, f.matchCase, f.searchUp, true, true);
        endTransaction(RepaintAll);
    });
}

void CodeEdit::replaceOrMark(bool replacing)
{
    const FindSettings f = FindSettings::read();
    const QRegularExpression e = makeRegExp(f.findText, f.useRegExp, f.matchCase);
    // An empty pattern ends the command before anything is changed or reported.
    if (e.pattern().isEmpty())
        return;
    // Marking leaves the text alone, so it also works in documents that cannot be edited.
    if (replacing && !checkEditable())
        return;
    const bool inSelection = findDialog_ && findDialog_->searchInSelection();
    QCodeBufferPosition first = documentStartPosition(), last = documentEndPosition();
    bool any = buffer_.lineCount() > 0;
    if (inSelection) {
        // A search limited to the selection finds nothing when there is none; it does not fall
        // back to the whole document.
        any = hasSelection();
        first = selection_.first();
        last = selection_.second();
    }
    const LineFilter filter(f.findText, f.useRegExp, f.matchCase);
    int count = 0;
    const QuietCaret quiet(this);
    beginTransaction();
    // The line count is asked again on each round, since replacements can add lines.
    for (int line = first.line; any && line <= last.line && line < buffer_.lineCount(); ++line) {
        int c = line == first.line ? first.column : 0;
        for (;;) {
            // The line is fetched anew for each match, as the replacement before it has changed
            // the buffer.
            const QCodeLine* record = buffer_.at(line);
            if (!record || !filter.mayMatch(*record))
                break;
            QString matched;
            QRegularExpressionMatch match;
            int u;
            if (filter.searches()) {
                u = filter.search(*record, c, true, f.matchWholeWord);
                matched = f.findText;
            } else {
                u = searchRegExp(e, record->text(), c, true, f.matchWholeWord, matched, &match);
            }
            const int end = u + int(matched.size());
            // On the last line a match must end within the range. One that runs past the end stops
            // the line, because later matches lie further right.
            if (u < 0 || (line == last.line && end > last.column))
                break;
            ++count;
            if (!replacing) {
                if (bookmarks_)
                    bookmarks_->addBookmark(fileName(), line, -1, 0);
                else
                    setBookmark(line);
                // One bookmark per line is enough, so the rest of the line is skipped; the count
                // reported for marking is therefore a count of lines.
                break;
            }
            QString replacement = f.replaceText;
            if (f.useRegExp)
                substituteCaptures(match, replacement);
            replaceText({line, u}, matched, replacement, true);
            // The range's end moves with the text replaced before it on its line, and down with
            // the line breaks a replacement brings.
            const QCodeBufferPosition after = codeedit::endOf({line, u}, replacement);
            // Replacing columns 2 to 3 by "bcd" ends at column 5, so a range end at 10 moves to
            // 12. If the replacement is "x", a break and "y", it ends at column 1 of the next line
            // and the range end becomes column 8 there. This test has to come before last.line and
            // line are changed.
            if (line == last.line)
                last.column += after.column - end;
            last.line += after.line - line;
            line = after.line;
            // The search goes on behind the inserted text, so replacing "a" by "aa" does not find
            // its own result again.
            c = after.column;
        }
    }
    // The selection is kept after a search inside it and cleared after one over the whole
    // document.
    endTransaction(inSelection ? RepaintAll : RepaintAll | ClearSelection);
    if (replacing)
        emit message(count == 1 ? QStringLiteral("1 occurrence has been replaced.")
                                : QStringLiteral("%1 occurrences have been replaced.").arg(count));
    else
        emit message(count == 1 ? QStringLiteral("1 occurrence has been marked.")
                                : QStringLiteral("%1 occurrences have been marked.").arg(count));
}

void CodeEdit::replaceAll()
{
    codeedit::guarded("replaceAll", [this] { replaceOrMark(true); });
}

void CodeEdit::markAll()
{
    codeedit::guarded("markAll", [this] { replaceOrMark(false); });
}
