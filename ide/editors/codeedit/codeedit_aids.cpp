// The code editor's aids for reading code: the syntax check, matching delimiters, tool tips for the
// word under the mouse and for the gutter, the help request for the word at the caret, and the find
// dialog.
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QToolTip>

#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_p.h"
#include "ide/editors/codeedit/codeeditservices.h"
#include "ide/editors/codeedit/syntaxchecker.h"
#include "ide/editors/text/codeeditparser.h"

namespace {

// The delimiter characters of a class body such as "\{\}\[\]\(\)": every escaped character.
bool isDelimiter(const QString& delimiters, QChar c)
{
    // Odd indexes hold the characters themselves and even ones their backslashes: "\{\}" yields
    // '{' at 1 and '}' at 3. A backslash typed in the text therefore doesn't count because of the
    // escapes.
    for (qsizetype k = 1; k < delimiters.size(); k += 2)
        if (delimiters[k] == c)
            return true;
    return false;
}

// The start of the last match of the expression that starts at or before `column`; -1 for none.
int lastMatchAtOrBefore(const QRegularExpression& e, const QString& text, int column)
{
    int found = -1;
    for (int from = 0; from <= column;) {
        const QRegularExpressionMatch m = e.match(text, from);
        if (!m.hasMatch() || m.capturedStart() > column)
            break;
        found = int(m.capturedStart());
        // Searching resumes one past the start of the match, not past its end, so overlapping
        // matches count and an empty match can't stall the loop. With "\w+" on "abc" and column 2
        // the starts found are 0, 1 and 2, and the result is 2, in the middle of the word.
        from = found + 1;
    }
    return found;
}

}  // namespace

int CodeEdit::mateMatchingSetting() const
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    // Without a settings object the editor's own option decides.
    return settings ? settings->textEditorMateMatchingMode()->intValue() : options_.mateMatchingMode;
}

void CodeEdit::checkSyntax()
{
    codeedit::guarded("checkSyntax", [this] {
        if (!syntaxChecker_)
            return;
        const QString text = textBetween(documentStartPosition(), documentEndPosition());
        QString message;
        int line = 0, column = 0;
        if (syntaxChecker_->check(text, message, line, column, 0)) {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Syntax Check"),
                            QStringLiteral(" No errors were detected."), QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("SyntaxCheck"));
            runMessageBox(box);
            return;
        }
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Syntax Check"),
                        QStringLiteral(" %1\n error on line: %2 column: %3\n go to line?").arg(message).arg(line).arg(column),
                        QMessageBox::Yes | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("syntaxPopup"));
        if (runMessageBox(box) == QMessageBox::Yes) {
            beginTransaction();
            setCursorPosition({line - 1, column - 1}, false);
            endTransaction();
        }
    });
}

// Looks for the expression from line and column onwards, or backwards, and leaves the hit in those
// two arguments. They move during the search, so after a false return they no longer hold the
// starting point. The budget is the number of lines that may still be looked at, the starting line
// included; a negative one sets no limit. The caller keeps it between calls, so one limit covers a
// whole series of hits.
bool CodeEdit::searchLines(const QRegularExpression& expression, int& line, int& column, bool forward, int& budget)
{
    for (;;) {
        if (line < 0 || line >= buffer_.lineCount())
            return false;
        if (budget == 0)
            return false;
        if (budget > 0)
            --budget;
        // A backward search that has just used a hit at column 0 comes back with -1: nothing is
        // left on this line, and the search moves to the end of the line above.
        if (column >= 0) {
            const QString text = buffer_.line(line);
            const int hit = forward ? (column <= text.size() ? int(expression.match(text, column).capturedStart()) : -1)
                                    : lastMatchAtOrBefore(expression, text, column);
            if (hit >= 0) {
                column = hit;
                return true;
            }
        }
        line += forward ? 1 : -1;
        column = forward ? 0 : buffer_.lineLength(line);
    }
}

// Picks the delimiter nearest the caret and walks to its partner, counting nested pairs of the
// same kind. The two positions lie on the outer sides of the pair, before the opener and after the
// closer; first belongs to the delimiter near the caret, so it comes later in the text when that
// one is a closer. Where found stays false, first may already be set.
void CodeEdit::findMate(QCodeBufferPosition& first, QCodeBufferPosition& second, QChar& openChar, QChar& closeChar,
                        bool limited, bool& found)
{
    first = second = QCodeBufferPosition();
    found = false;
    if (!parser_)
        return;
    const QString delimiters = parser_->delimiters();
    const QRegularExpression any(QLatin1Char('[') + delimiters + QLatin1Char(']'));
    const int line = caret_.line;
    const QString text = buffer_.line(line);
    // The caret's column can exceed the length of the line, so it is brought back into the text
    // before matching.
    const int c = std::clamp(caret_.column, 0, int(text.size()));
    const int ahead = int(any.match(text, c).capturedStart());
    const int behind = lastMatchAtOrBefore(any, text, c);
    int m;
    // On equal distances the delimiter behind wins: in "a(b)" with the caret at column 2, both are
    // one column away and '(' is taken.
    if (ahead >= 0 && (behind < 0 || ahead - c < c - behind))
        m = ahead;
    else if (behind >= 0)
        m = behind;
    else
        return;
    const int k = int(delimiters.indexOf(text[m]));
    if (k < 0)
        return;
    // A pair takes four characters, so clearing the low two bits of k gives its start. In
    // "\{\}\[\]", ']' is at 7, which gives 4 and the pair "\[\]"; 7 / 2 is 3, odd, hence a closer,
    // while '[' at 5 gives 2, an opener.
    const QString pair = delimiters.mid(k & ~3, 4);
    if (pair.size() < 4)
        return;
    openChar = pair[1];
    closeChar = pair[3];
    const bool opening = (k / 2) % 2 == 0;
    const QRegularExpression partner(QLatin1Char('[') + pair + QLatin1Char(']'));
    first = {line, opening ? m : m + 1};
    // Openers add one and closers take one off in both directions, so the partner is where the sum
    // returns to 0. From the first '(' of "(a(b))" the depth goes 1, 2, 1, 0, and the last ')' at
    // column 5 makes second column 6.
    int depth = opening ? 1 : -1;
    int budget = limited ? visibleLines_ + 1 : -1;
    int l = line, column = opening ? m + 1 : m - 1;
    for (;;) {
        if (!searchLines(partner, l, column, opening, budget))
            return;
        const QChar hit = charAt({l, column});
        if (hit == openChar)
            ++depth;
        else if (hit == closeChar)
            --depth;
        if (depth == 0) {
            second = {l, opening ? column + 1 : column};
            found = true;
            return;
        }
        column += opening ? 1 : -1;
    }
}

void CodeEdit::updateMateMatch(QChar c)
{
    if (mateMatchingSetting() == 0 || !parser_ || !isDelimiter(parser_->delimiters(), c))
        return;
    findMate(mateOpen_, mateClose_, mateOpenChar_, mateCloseChar_, true, mateShown_);
    if (!mateShown_)
        return;
    // A match that started from a closer arrives in reverse order; the window test and the column
    // step below need the opener first.
    if (mateClose_ < mateOpen_)
        std::swap(mateOpen_, mateClose_);
    auto inWindow = [this](int line) { return line >= topLine_ && line < topLine_ + visibleLines_; };
    // The closing position moves from behind the closer onto it: for "(a)" at the start of a line,
    // column 3 becomes 2. A pair with either end outside the window isn't shown.
    if (inWindow(mateOpen_.line) && inWindow(mateClose_.line))
        mateClose_.column -= 1;
    else
        mateShown_ = false;
}

bool CodeEdit::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && tip_) {
        codeedit::guarded("event", [&] { tip_->maybeTip(static_cast<QHelpEvent*>(e)->pos()); });
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        // Tab and Backtab are the editor's keys, not a move of the focus.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    if (e->type() == QEvent::ShortcutOverride) {
        // The bound keys and plain typing reach the editor before the window's shortcuts.
        auto* k = static_cast<QKeyEvent*>(e);
        // Shift is left out of the mask, so capitals still count as plain typing. Qt numbers its
        // non-printing keys from Key_Escape upwards, which is why the test below stops there.
        const Qt::KeyboardModifiers held = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (keyMap_.contains(keyCodeOf(k)) || (held == Qt::NoModifier && k->key() < Qt::Key_Escape && !k->text().isEmpty())) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // triggering a shortcut.
            e->accept();
            return true;
        }
    }
    return QFrame::event(e);
}

void CodeEdit::showTip(const QPoint& point)
{
    const QPoint inside = point - contentsRect().topLeft();
    tipText_.clear();
    if (inside.x() < textLeft()) {
        const int line = charPositionAt(point).line;
        // Receivers supply the text through addTipText() while the signal is being emitted. It is
        // read straight afterwards, so a queued connection would answer too late.
        emit marginTipRequested(this, line);
        if (!tipText_.isEmpty())
            QToolTip::showText(mapToGlobal(point), tipText_, this,
                               QRect(0, (line - topLine_) * lineHeight_, textLeft(), lineHeight_));
        return;
    }
    const QCodeBufferPosition pos = charPositionAt(point);
    QString word;
    int a = 0, b = 0;
    // A selection within one line that lies under the mouse takes precedence over the single word,
    // so a longer expression can be asked about.
    if (isInSelection(pos) && selection_.anchorLine == selection_.endLine) {
        word = selectedText();
        a = selection_.first().column;
        b = selection_.second().column;
    } else {
        const QString s = buffer_.line(pos.line);
        if (pos.column >= 0 && pos.column < s.size() && isWordChar(s[pos.column])) {
            std::tie(a, b) = codeedit::wordRun(s, pos.column);
            word = s.mid(a, b - a);
        }
    }
    if (word.isEmpty())
        return;
    emit dataTipRequested(this, pos.line, word);
    if (tipText_.isEmpty())
        return;
    // Columns are converted to visual ones because tabs widen the text, then shifted by the
    // horizontal scroll. The rectangle covers the word, and Qt hides the tip once the mouse leaves
    // it.
    const int x0 = textLeft() + (toVisualColumn({pos.line, a}).column - leftColumn_) * charWidth_;
    const int x1 = textLeft() + (toVisualColumn({pos.line, b}).column - leftColumn_) * charWidth_;
    QToolTip::showText(mapToGlobal(point), tipText_, this,
                       QRect(x0, (pos.line - topLine_) * lineHeight_, x1 - x0, lineHeight_));
}

void CodeEdit::addTipText(const QString& text)
{
    // Several receivers may answer one request; their texts are stacked on separate lines.
    tipText_ = tipText_.isEmpty() ? text : tipText_ + u'\n' + text;
}

void CodeEdit::help() { emit help(selectedWord()); }

// ---- the find dialog

CodeEdit::FindDialogFactory CodeEdit::findDialogFactory_ = nullptr;

void CodeEdit::find()
{
    codeedit::guarded("find", [this] { runFindDialog(false); });
}

void CodeEdit::replace()
{
    codeedit::guarded("replace", [this] { runFindDialog(true); });
}

void CodeEdit::runFindDialog(bool replaceMode)
{
    // While a dialog is registered, a second request does nothing.
    if (!findDialogFactory_ || findDialog_)
        return;
    // The dialog is the editor's child: should the editor go while it runs, so does the dialog.
    const QPointer<CodeEdit> self(this);
    const QPointer<QDialog> dialog(findDialogFactory_(this, replaceMode));
    if (!dialog)
        return;
    findDialog_ = dynamic_cast<CodeEditFindState*>(dialog.data());
    // The factory's result is known only as a QDialog, so signals and the focus method are looked
    // up by name at run time.
    connect(dialog, SIGNAL(find()), this, SLOT(findAgain()));
    connect(dialog, SIGNAL(replace()), this, SLOT(replaceNext()));
    connect(dialog, SIGNAL(markAll()), this, SLOT(markAll()));
    connect(dialog, SIGNAL(replaceAll()), this, SLOT(replaceAll()));
    dialog->activateWindow();
    QMetaObject::invokeMethod(dialog, "focusFindText", Qt::DirectConnection);
    dialog->exec();
    // exec() runs its own event loop, in which the editor can be destroyed. Its members must not
    // be touched after that, and the dialog has gone with it.
    if (!self)
        return;
    findDialog_ = nullptr;
    delete dialog.data();
}
