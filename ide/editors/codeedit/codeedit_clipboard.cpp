// The code editor's Edit-menu commands: cut and copy with their Append, Lines and Marked variants,
// paste and its conversions, the clipboard ring, a C cast around the selection, inserting a file,
// undo and redo by the user, case conversion, commenting lines out and the editor's bookmarks.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>

#include "core/base/inputfile.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_p.h"
#include "ide/editors/codeedit/codeeditservices.h"
#include "ide/editors/text/text_limits.h"

namespace {

// Editing commands call checkEditable() before they open a transaction, change the text through
// buffer-level or caret-level helpers, and then close the transaction. Small entry methods create
// a Command and hand over to a worker, passing a flag or a conversion function that selects the
// variant. The workers share caret_, selection_ and the line flags in buffer_, and what they cut
// or copy reaches the system clipboard through setClipboardText(). Success messages come after
// endTransaction(), because showMessage() emits nothing while a transaction is open.
QString clipboardText() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

}  // namespace

// ---- cut

void CodeEdit::cutSelection(bool append)
{
    // Tested before beginTransaction, so a refused cut leaves no transaction open and the
    // clipboard as it was.
    if (!checkEditable())
        return;
    if (!hasSelection()) {
        // Without a selection the cut falls back to the caret's line, but only when autoSelect_ is
        // set; otherwise nothing happens.
        if (autoSelect_)
            cutLine(append);
        return;
    }
    beginTransaction(0, 1);
    fillToPosition(caret_);
    // Read before deleteSelection(), since the clipboard and the textCut signal both need the text
    // that is about to go.
    const QString text = selectedText();
    setClipboardText(text, append);
    emit textCut(text);
    deleteSelection();
    endTransaction(ClearSelection | RepaintAll);
    showMessage(QStringLiteral("Selection cut to clipboard"));
}

void CodeEdit::cutLine(bool append)
{
    if (!checkEditable())
        return;
    // An existing selection is widened to whole lines and cut by cutSelection(). The two methods
    // call each other on opposite conditions: cutSelection() comes here only without a selection,
    // and this method goes there only with one.
    if (hasSelection()) {
        extendSelectionToWholeLines();
        cutSelection(append);
        return;
    }
    beginTransaction(ClearSelection, 1);
    // The line is stored without its break, so one is added; the deletion below removes the break
    // too by reaching to column 0 of the next line.
    const QString text = buffer_.line(caret_.line) + u'\n';
    setClipboardText(text, append);
    emit textCut(text);
    deleteText({caret_.line, 0}, {caret_.line + 1, 0}, true);
    endTransaction(RepaintAll);
    showMessage(append ? QStringLiteral("Line cut and appended to clipboard") : QStringLiteral("Line cut to clipboard"));
}

void CodeEdit::cutMarkedLines(bool append)
{
    if (!checkEditable())
        return;
    beginTransaction(0, 1);
    clearSelection();
    documentStart();
    QList<int> marked;
    // findFlaggedLine() also tests the line it starts from. The search can resume at the same line
    // because its flag has just been cleared; without the clearing this loop would not end.
    for (int line = findFlaggedLine(0, 1); line >= 0; line = findFlaggedLine(line, 1)) {
        marked << line;
        buffer_.setFlags(line, buffer_.flags(line) & ~BookmarkFlag);
    }
    // The text is gathered before the first deletion, while the collected line numbers still fit
    // the buffer.
    QString text;
    for (int line : marked)
        text += buffer_.line(line) + u'\n';
    for (int k = 0; k < marked.size(); ++k)
        deleteText({marked[k] - k, 0}, {marked[k] - k + 1, 0}, true);
    endTransaction(RepaintAll);
    emit textCut(text);
    setClipboardText(text, append);
    showMessage(QStringLiteral("Marked lines cut to clipboard"));
}

void CodeEdit::cut()
{
    // The Command needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the cut runs. The other commands that create one depend on the same
    // lifetime.
    const Command c(this, 10);
    cutSelection(false);
}

void CodeEdit::cutAppend()
{
    const Command c(this, 11);
    cutSelection(true);
}

void CodeEdit::cutLines()
{
    const Command c(this, 12);
    cutLine(false);
}

void CodeEdit::cutLinesAppend()
{
    const Command c(this, 13);
    cutLine(true);
}

void CodeEdit::cutMarked()
{
    const Command c(this, 14);
    cutMarkedLines(false);
}

void CodeEdit::cutMarkedAppend()
{
    const Command c(this, 15);
    cutMarkedLines(true);
}

// ---- copy

void CodeEdit::copy()
{
    const Command c(this, 16);
    copy(false);
}

void CodeEdit::copyAppend()
{
    const Command c(this, 17);
    copy(true);
}

void CodeEdit::copyLines()
{
    const Command c(this, 18);
    copyLine(false);
}

void CodeEdit::copyLinesAppend()
{
    const Command c(this, 19);
    copyLine(true);
}

void CodeEdit::copyMarked()
{
    const Command c(this, 20);
    copyMarkedLines(false);
}

void CodeEdit::copyMarkedAppend()
{
    const Command c(this, 21);
    copyMarkedLines(true);
}

// ---- paste

void CodeEdit::pasteText(int command, const QString& text, const QString& note)
{
    // Shared by the paste variants, which differ in command number, text and note. The caller has
    // already read and converted the clipboard by the time this object is created, because
    // arguments are evaluated before the call.
    const Command c(this, command);
    if (!checkEditable())
        return;
    // Nothing to paste changes nothing, the selection included.
    beginTransaction(0, 2);
    if (!text.isEmpty()) {
        // The selection goes first, so the pasted text replaces it instead of being added beside
        // it.
        deleteSelection();
        insertAtCaret(text);
    }
    endTransaction(RepaintAll);
    if (!text.isEmpty())
        showMessage(note);
}

void CodeEdit::paste() { pasteText(29, clipboardText(), QStringLiteral("Inserted from the clipboard")); }

void CodeEdit::pasteAsString()
{
    pasteText(30, makeString(clipboardText()), QStringLiteral("Inserted from the clipboard"));
}

void CodeEdit::pasteAsComment()
{
    pasteText(31, makeComment(clipboardText()), QStringLiteral("Inserted from the clipboard"));
}

void CodeEdit::pasteAsHTML() { pasteText(32, makeHTML(clipboardText()), QStringLiteral("Inserted from the clipboard")); }

void CodeEdit::pasteAll()
{
    // Without a ring the text is empty, and pasteText() then leaves the document alone and shows
    // no note.
    pasteText(33, clipboardRing_ ? clipboardRing_->allText() : QString(),
              QStringLiteral("Inserted from the clipboard ring"));
}

void CodeEdit::cycleClipboardRing()
{
    if (!checkEditable())
        return;
    beginTransaction(0, 2);
    QString entry = clipboardRing_ ? clipboardRing_->currentText() : QString();
    // A selection equal to the ring's current text is taken as the result of the previous call: it
    // is removed and the ring moves on. So a first call inserts the current entry, and a repeated
    // call swaps it for the next one. Any other selection is not deleted here, and the current
    // entry is inserted.
    if (hasSelection() && clipboardRing_ && selectedText() == entry) {
        deleteSelection();
        clipboardRing_->selectNext();
        entry = clipboardRing_->currentText();
    }
    if (!entry.isEmpty()) {
        // The start is kept because insertAtCaret() moves the caret; the two positions together
        // give the range of the new text.
        const QCodeBufferPosition from = caret_;
        insertAtCaret(entry);
        setClipboardText(entry, false);
        // Selecting the inserted entry is what lets the next call recognise and replace it.
        selection_ = CodeEditRange(from, caret_);
    }
    endTransaction(RepaintAll);
}

void CodeEdit::cast(const QString& type)
{
    // Nothing is inserted while macroState_ is 1, and in that case checkEditable() is not called,
    // so its read-only signal is not emitted either.
    if (macroState_ == 1 || !checkEditable())
        return;
    beginTransaction(0, 23);
    if (!hasSelection()) {
        insertAtCaret(type + u' ');
    } else {
        const QCodeBufferPosition s = selection_.first();
        QCodeBufferPosition e = selection_.second();
        // The opening part goes in first, and the end position is then corrected for it.
        insertText(s, u'(' + type + QStringLiteral(")("), true);
        // The inserted text is the type plus three brackets, and it shifts the end only if both
        // ends share a line. Casting columns 4 to 7 to "int" inserts 6 characters, so the closing
        // bracket goes in at column 13.
        if (s.line == e.line)
            e.column += int(type.size()) + 3;
        insertText(e, QStringLiteral(")"), true);
    }
    endTransaction(ClearSelection | RepaintAll);
}

void CodeEdit::insertFile()
{
    codeedit::guarded("insertFile", [this] {
        if (!checkEditable())
            return;
        const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Insert File"), QString(), QString(),
                                                          nullptr, QFileDialog::DontUseNativeDialog);
        // An empty name means that the dialog was cancelled.
        if (name.isEmpty())
            return;
        std::string bytes;
        InputError error;
        // The file is read completely, up to kMaxTextFileBytes, before the transaction opens, so a
        // failed read leaves the text and the selection untouched.
        if (!readRegularFile(QFile::encodeName(name).toStdString(), bytes, &error, kMaxTextFileBytes)) {
            showWarning(QStringLiteral("Can't open %1 for reading: %2")
                            .arg(name, QString::fromLocal8Bit(error.reason().c_str())));
            return;
        }
        // Decoded and split as a load does; the file's last line end adds no line.
        QCodeBuffer lines;
        appendTextLines(lines, bytes.data(), bytes.size());
        QString text;
        // If the decoded lines are "a", "b" and an empty one, count is 2 and the inserted text is
        // "a", a break and "b", with no break at its end.
        const int count = lines.lineCount() - (lines.lineLength(lines.lineCount() - 1) == 0 ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += u'\n';
            text += lines.line(i);
        }
        beginTransaction(0, 2);
        deleteSelection();
        if (!text.isEmpty())
            insertAtCaret(text);
        endTransaction(RepaintAll);
        if (!text.isEmpty())
            showMessage(QStringLiteral("Inserted from file '%1'").arg(name));
    });
}

// ---- undo by the user

void CodeEdit::undo()
{
    const Command c(this, 38);
    // The argument gives the direction: false undoes and true redoes, here for one step and in
    // replayAll() for the whole list.
    replayStep(false);
}

void CodeEdit::redo()
{
    const Command c(this, 39);
    replayStep(true);
}

void CodeEdit::undoAll()
{
    const Command c(this, 40);
    replayAll(false);
}

void CodeEdit::redoAll()
{
    const Command c(this, 41);
    replayAll(true);
}

// ---- case

void CodeEdit::convertCase(int kind, QChar (*convert)(QChar))
{
    beginTransaction(0, kind);
    // Selection and caret are saved because the deletion and insertion below change both.
    const CodeEditRange was = selection_;
    const QCodeBufferPosition caret = caret_;
    // Character by character, so that the text keeps its length and the selection its place.
    QString text = selectedText();
    for (QChar& ch : text)
        ch = convert(ch);
    deleteSelection();
    // This relies on deleteSelection() leaving the caret where the selected text began.
    insertText(caret_, text, true);
    // The old range can be put back as it was, since convert returns exactly one QChar for each
    // one it gets.
    selection_ = was;
    setCursorPosition(caret, true);
    endTransaction(RepaintAll);
}

void CodeEdit::convertCharAtCaret(int kind, QChar (*convert)(QChar))
{
    beginTransaction(0, kind);
    const QChar ch = charAtCaret();
    // A null character means there is nothing to convert at the caret, so the caret just moves
    // right.
    if (ch != QChar(0))
        replaceCharAtCaret(convert(ch));
    else
        charRight();
    endTransaction();
}

namespace {
// Free functions are needed because QChar::toUpper is a member and does not fit the QChar
// (*)(QChar) parameter of convertCase().
QChar upperOf(QChar c) { return c.toUpper(); }
QChar lowerOf(QChar c) { return c.toLower(); }
}  // namespace

// The selection and single-character forms of a conversion pass the same kind to beginTransaction:
// 10 for upper, 11 for lower and 12 for switched case.
void CodeEdit::uppercaseSelection() { convertCase(10, upperOf); }
void CodeEdit::lowercaseSelection() { convertCase(11, lowerOf); }
void CodeEdit::switchcaseSelection() { convertCase(12, switchCase); }
void CodeEdit::uppercaseChar() { convertCharAtCaret(10, upperOf); }
void CodeEdit::lowercaseChar() { convertCharAtCaret(11, lowerOf); }
void CodeEdit::switchcaseChar() { convertCharAtCaret(12, switchCase); }

void CodeEdit::uppercase()
{
    const Command c(this, 82);
    if (!checkEditable())
        return;
    // The editable check has to be made before this call, since neither convertCase() nor
    // convertCharAtCaret() makes it.
    hasSelection() ? uppercaseSelection() : uppercaseChar();
}

void CodeEdit::lowercase()
{
    const Command c(this, 83);
    if (!checkEditable())
        return;
    hasSelection() ? lowercaseSelection() : lowercaseChar();
}

void CodeEdit::switchcase()
{
    const Command c(this, 84);
    if (!checkEditable())
        return;
    hasSelection() ? switchcaseSelection() : switchcaseChar();
}

// ---- comments: "//" at column 0, whatever the language

void CodeEdit::commentSelection()
{
    const Command c(this, 63);
    if (!checkEditable())
        return;
    const QString marker = QStringLiteral("//");
    if (!hasSelection()) {
        beginTransaction(0, 13);
        const QCodeBufferPosition was = caret_;
        insertText({was.line, 0}, marker, true);
        // The caret stays on its character: the marker adds two columns, so column 5 becomes 7.
        setCursorPosition({was.line, was.column + 2}, true);
        endTransaction();
        return;
    }
    const auto [from, to] = selectedLineRange();
    beginTransaction(0, 13);
    // The range is half open: to is the first line not commented. Whole lines are treated,
    // wherever in them the selection starts or ends, and a line that already has a marker gets
    // another, which a later uncomment takes off singly.
    for (int line = from; line < to; ++line)
        insertText({line, 0}, marker, true);
    setSelection(CodeEditRange(from, 0, to, 0));
    endTransaction();
}

void CodeEdit::uncommentSelection()
{
    const Command c(this, 64);
    if (!checkEditable())
        return;
    const QString marker = QStringLiteral("//");
    if (!hasSelection()) {
        // Only a marker at column 0 counts; an indented one is left alone, and no transaction is
        // opened for it.
        if (!buffer_.line(caret_.line).startsWith(marker))
            return;
        beginTransaction(0, 14);
        const QCodeBufferPosition was = caret_;
        deleteText({was.line, 0}, {was.line, 2}, true);
        // A caret inside the marker has no character to stay on and goes to column 0: column 1
        // would give -1 without the limit.
        setCursorPosition({was.line, std::max(0, was.column - 2)}, true);
        endTransaction();
        return;
    }
    const auto [from, to] = selectedLineRange();
    beginTransaction(0, 14);
    // The position is followed in a copy while lines are edited and set once after the loop.
    QCodeBufferPosition caret = caret_;
    for (int line = from; line < to; ++line) {
        // Lines without the marker are skipped, so a mixed selection loses markers only where it
        // has them.
        if (buffer_.line(line).startsWith(marker)) {
            deleteText({line, 0}, {line, 2}, true);
            if (caret.line == line)
                caret.column = std::max(0, caret.column - 2);  // on the same character
        }
    }
    setCursorPosition(caret, true);
    // The selection is reset to the whole lines handled, so the command can be repeated on the
    // same lines.
    setSelection(CodeEditRange(from, 0, to, 0));
    endTransaction();
}

// ---- bookmarks of this editor

void CodeEdit::bookmarkToggle()
{
    const Command c(this, 88);
    beginTransaction();
    // The caret can stand below the last line, where there is no line to carry a flag.
    if (caret_.line < buffer_.lineCount())
        buffer_.setFlags(caret_.line, buffer_.flags(caret_.line) ^ BookmarkFlag);
    endTransaction(RepaintAll);
}

void CodeEdit::bookmarkClearAll()
{
    const Command c(this, 93);
    beginTransaction();
    // Starting at line + 1 is fine even after the last line, as findFlaggedLine() returns -1 for a
    // start outside the buffer.
    for (int line = findFlaggedLine(0, 1); line >= 0; line = findFlaggedLine(line + 1, 1))
        buffer_.setFlags(line, buffer_.flags(line) & ~BookmarkFlag);
    endTransaction(RepaintAll);
}

void CodeEdit::bookmarkNext()
{
    const Command c(this, 89);
    // The search starts below the caret's line and, if nothing is found, again from the top. With
    // a single bookmark on the caret's own line it therefore comes back to that line.
    int line = findFlaggedLine(caret_.line + 1, 1);
    if (line < 0)
        line = findFlaggedLine(0, 1);
    // The line is the second argument here, while a QCodeBufferPosition names the line first.
    if (line >= 0)
        gotoPosition(0, line);
}

void CodeEdit::bookmarkPrev()
{
    const Command c(this, 90);
    int line = caret_.line > 0 ? findFlaggedLine(std::min(caret_.line, buffer_.lineCount()) - 1, -1) : -1;
    if (line < 0)
        line = findFlaggedLine(buffer_.lineCount() - 1, -1);
    if (line >= 0)
        gotoPosition(0, line);
}
