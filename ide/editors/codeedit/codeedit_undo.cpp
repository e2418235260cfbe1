// The code editor's transactions, undo and redo, and the editing primitives every change goes
// through.
#include <QtDebug>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_p.h"
#include "ide/editors/codeedit/codeedittransaction.h"

namespace {

// Stands for a save point whose step was dropped (a change after undoing past the save): it equals
// no step, so the document stays modified until the next save, and no later step that happens to get
// the dropped one's address can pass for it.
CodeEditTransaction lostSavePoint(0, {});

}  // namespace

// ---- the bracket

void CodeEdit::beginTransaction(int flags, int kind)
{
    if (transactionDepth_++ > 0)
        return;
    openTransaction_ = new CodeEditTransaction(kind, caret_);
    const int d = caret_.line - topLine_;
    caretInTopFence_ = fenceTop_ >= d;
    caretInBottomFence_ = d >= visibleLines_ - fenceBottom_;
    if (flags & ClearSelection)
        clearSelection();
    if ((flags & ExtendSelection) && !hasSelection()) {
        selection_.anchorLine = caret_.line;
        selection_.anchorColumn = caret_.column;
    }
    transactionFlags_ = flags;
    transactionStartCaret_ = caret_;
}

void CodeEdit::endTransaction(int flags)
{
    if (transactionDepth_ <= 0) {
        qWarning("CodeEdit::endTransaction without a transaction");
        return;
    }
    transactionFlags_ |= flags;
    --transactionDepth_;
    if (flags & ExtendSelection) {
        selection_.endLine = caret_.line;
        selection_.endColumn = caret_.column;
    }
    if (flags & ClearSelection)
        clearSelection();
    if (transactionDepth_ > 0)
        return;

    if (mateShown_) {
        mateShown_ = false;
        transactionFlags_ |= RepaintAll;
    }
    if (!(transactionFlags_ & NoScroll))
        keepCaretInView();
    if (mateMatchingSetting() == 2) {
        updateMateMatch(charAtCaret());
        if (mateShown_)
            transactionFlags_ |= RepaintAll;
    }
    if (transactionFlags_ & (RepaintAll | ExtendSelection)) {
        repaintAllLater();
    } else if (caret_ != transactionStartCaret_) {
        caretEnabled_ = false;
        blinkTimer_.stop();
        if (caretDrawn_)
            toggleCaret(transactionStartCaret_);
        caretDrawn_ = false;
        setCaretEnabled(true, caret_);
    }
    CodeEditTransaction* done = openTransaction_;
    openTransaction_ = nullptr;
    if (done && !done->actions.empty()) {
        done->endCaret = caret_;
        discardRedo();
        undoList_.prepend(done);
    } else {
        delete done;  // nothing changed: the redo list stays
    }
    if (!(transactionFlags_ & NoFinished))
        emit finished();
}

void CodeEdit::dropTransactions(QList<CodeEditTransaction*>& list)
{
    for (CodeEditTransaction* t : list) {
        if (t == savePoint_)
            savePoint_ = &lostSavePoint;
        delete t;
    }
    list.clear();
}

void CodeEdit::discardRedo() { dropTransactions(redoList_); }

bool CodeEdit::isModified() const
{
    if (!undoList_.isEmpty())
        return undoList_.first() != savePoint_;
    return savePoint_ != nullptr;
}

// ---- undo and redo

void CodeEdit::replayStep(bool forward)
{
    QList<CodeEditTransaction*>& from = forward ? redoList_ : undoList_;
    QList<CodeEditTransaction*>& to = forward ? undoList_ : redoList_;
    if (from.isEmpty() || !checkEditable())
        return;
    // The bracket's own step records nothing, so it leaves no undo entry and keeps the redo list.
    const QuietCaret quiet(this);
    beginTransaction();
    CodeEditTransaction* t = from.takeFirst();
    to.prepend(t);
    replaying_ = true;
    if (forward)
        t->redo(this);
    else
        t->undo(this);
    replaying_ = false;
    endTransaction(RepaintAll | ClearSelection);
}

void CodeEdit::replayAll(bool forward)
{
    const QList<CodeEditTransaction*>& from = forward ? redoList_ : undoList_;
    if (!checkEditable())
        return;
    int steps = 0;
    beginTransaction();
    while (!from.isEmpty()) {
        forward ? redo() : undo();
        ++steps;
    }
    endTransaction();
    // Said also inside an enclosing command.
    emit message((forward ? QStringLiteral("Redone %1 actions") : QStringLiteral("Undone %1 actions")).arg(steps));
}

CodeEditTransaction* CodeEdit::typingStepToJoin(const QString& typed, bool replacesText) const
{
    if (replacesText || undoMode_ == 0 || (undoMode_ == 1 && typed == QLatin1String(" ")))
        return nullptr;
    if (!redoList_.isEmpty() || undoList_.isEmpty())
        return nullptr;
    CodeEditTransaction* previous = undoList_.first();
    // The step the last save left first takes no more: the document must show as changed.
    if (previous->kind != 9 || previous->endCaret != caret_ || previous == savePoint_)
        return nullptr;
    return previous;
}

void CodeEdit::joinTypingStep(CodeEditTransaction* previous)
{
    if (!previous || undoList_.size() < 2 || undoList_[1] != previous || undoList_[0]->kind != 9)
        return;
    CodeEditTransaction* step = undoList_.takeFirst();
    for (auto& action : step->actions)
        previous->actions.push_back(std::move(action));
    previous->endCaret = step->endCaret;
    delete step;
}

// ---- the primitives

void CodeEdit::record(CodeEditTransaction* into, CodeEditAction* action)
{
    if (into && !replaying_)
        into->actions.emplace_back(action);
    else
        delete action;
}

void CodeEdit::insertText(QCodeBufferPosition position, const QString& text, bool recordIt)
{
    if (replaying_ || checkEditable())
        doInsert(position, text, recordIt);
}

void CodeEdit::deleteText(QCodeBufferPosition from, QCodeBufferPosition to, bool recordIt)
{
    if (replaying_ || checkEditable())
        doDelete(from, to, recordIt);
}

void CodeEdit::fillToPosition(QCodeBufferPosition position)
{
    if (replaying_ || checkEditable())
        doFill(position);
}

void CodeEdit::doInsert(QCodeBufferPosition p, const QString& text, bool recordIt)
{
    const int before = buffer_.lineCount();
    beginTransaction();
    doFill(p);
    const QCodeBufferPosition end = buffer_.insert(p, text);
    if (buffer_.lineCount() > before)
        emit numberOfLinesChanged(p.line + 1, buffer_.lineCount() - before);
    setCursorPosition(end, false);
    if (recordIt)
        record(openTransaction_, new CodeEditInsertAction(text, p, caret_));
    endTransaction(Scrolled | RepaintAll);
}

void CodeEdit::doDelete(QCodeBufferPosition from, QCodeBufferPosition to, bool recordIt)
{
    const int before = buffer_.lineCount();
    beginTransaction();
    doFill(from);
    if (recordIt)
        record(openTransaction_, new CodeEditDeleteAction(buffer_.text(from, to), from, to));
    buffer_.remove(from, to);
    if (buffer_.lineCount() < before)
        emit numberOfLinesChanged(from.column == 0 ? from.line + 1 : from.line + 2, buffer_.lineCount() - before);
    endTransaction(Scrolled | RepaintAll);
}

void CodeEdit::doFill(QCodeBufferPosition p)
{
    beginTransaction();
    // Every line up to the position's is made by recorded line feeds, the position's own line too:
    // a line the buffer made by itself when text went past the last line would outlive its undo.
    if (p.line >= buffer_.lineCount() && buffer_.lineCount() > 0) {
        const QCodeBufferPosition end = documentEndPosition();
        const QString feeds(p.line - buffer_.lineCount() + 1, QLatin1Char('\n'));
        const QCodeBufferPosition after = buffer_.insert(end, feeds);
        // Filling is always recorded: undo takes the lines away again.
        record(openTransaction_, new CodeEditInsertAction(feeds, end, after));
        transactionFlags_ |= Scrolled | RepaintAll;
    }
    const int length = buffer_.lineLength(p.line);
    if (p.column > length)
        doInsert({p.line, length}, fillString(u' ', p.column - length), true);
    endTransaction();
}

void CodeEdit::replaceText(QCodeBufferPosition p, const QString& oldText, const QString& newText, bool recordIt)
{
    if (!replaying_ && !checkEditable())
        return;
    const int before = buffer_.lineCount();
    beginTransaction();
    const int length = buffer_.lineLength(p.line);
    if (p.line >= before || p.column > length)
        doFill(p);
    QCodeBufferPosition end;
    if (p.column == 0 && p.line < before && oldText.size() == length && !newText.contains(u'\n')) {
        // A whole line for another: one change of the line's text.
        buffer_.setLine(p.line, newText);
        end = {p.line, int(newText.size())};
    } else {
        buffer_.remove(p, codeedit::endOf(p, oldText));
        end = buffer_.insert(p, newText);
    }
    if (buffer_.lineCount() != before)
        emit numberOfLinesChanged(p.line + 1, buffer_.lineCount() - before);
    setCursorPosition(end, false);
    if (recordIt)
        record(openTransaction_, new CodeEditReplaceAction(oldText, newText, p));
    endTransaction(Scrolled | RepaintAll);
}

void CodeEdit::restoreText(QCodeBufferPosition position, const QString& text)
{
    // The buffer drops a carriage return that ends any piece of a text of several lines.
    if (!text.contains(u'\n') || !text.contains(u'\r')) {
        insertText(position, text, false);
        return;
    }
    // Line by line: a text of one line keeps every character, and a line feed alone drops none.
    beginTransaction();
    QCodeBufferPosition at = position;
    const QStringList pieces = text.split(u'\n');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            insertText(at, QStringLiteral("\n"), false);
            at = caret_;
        }
        if (!pieces[i].isEmpty()) {
            insertText(at, pieces[i], false);
            at = caret_;
        }
    }
    endTransaction();
}

void CodeEdit::insertAtCaret(const QString& text)
{
    beginTransaction();
    insertText(caret_, text, true);
    endTransaction(RepaintAll);
}

void CodeEdit::insertAsPaste(const QString& text)
{
    beginTransaction(0, 2);
    insertAtCaret(text);
    endTransaction();
}

void CodeEdit::replaceCharAtCaret(QChar c)
{
    beginTransaction();
    deleteText(caret_, {caret_.line, caret_.column + 1}, true);
    insertText(caret_, QString(c), true);
    endTransaction();
}
