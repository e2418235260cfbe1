// The code editor's mouse and dragged text: a press places the caret, starts a selection or drags
// the selected text; a double click selects a word or a line and goes on by words or lines; text
// dragged over the editor moves the drop caret (scrolling up at the top edge, paced) and dropped
// moves, copies or inserts it. Templates expand from the word before the caret.
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_limits.h"
#include "ide/editors/codeedit/codeedit_p.h"

void CodeEdit::expandTemplate()
{
    const Command c(this, 105);
    int start = 0, end = 0;
    const QString word = wordBeforeCaret(&start, &end);
    if (word.isEmpty())
        return;
    if (!expandTemplateAt(word, start, end))
        showMessage(QStringLiteral("No template found for '%1'.").arg(word));
}

// ---- pressing and double clicks

void CodeEdit::mousePressEvent(QMouseEvent* event)
{
    codeedit::guarded("mousePressEvent", [&] {
        const QPoint point = event->position().toPoint();
        const QCodeBufferPosition p = positionAt(point);
        if (event->button() == Qt::RightButton) {
            beginTransaction(NoScroll, 0);
            setCursorPosition(p);
            endTransaction();
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        if (point.x() - contentsRect().left() < textLeft()) {
            pressedInMargin_ = true;
            pressPos_ = point;
            return;
        }
        pressedInMargin_ = false;
        if (dragDropEditing_ && isInSelection(p)) {
            mouseSelectionMode_ = 4;
            mouseMoved_ = false;
            auto* data = new QMimeData;
            data->setText(selectedText());
            auto* drag = new QDrag(this);  // Qt deletes it when the drag ends
            drag->setMimeData(data);
            const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
            // Still 4: the text went to another window, which took it away when it was moved.
            if (action == Qt::MoveAction && mouseSelectionMode_ == 4)
                deleteSelection();
            if (mouseSelectionMode_ == 4) {
                clearSelection();
                mouseSelectionMode_ = 0;
            }
            return;
        }
        if (event->modifiers() == Qt::ControlModifier) {
            pressAgainEvent(event);
            return;
        }
        beginTransaction(NoScroll, 0);
        mouseSelectionMode_ = 1;
        mouseMoved_ = false;
        if (event->modifiers() & Qt::ShiftModifier) {
            if (!hasSelection()) {
                selection_.anchorLine = caret_.line;
                selection_.anchorColumn = caret_.column;
            }
            setCursorPosition(p);
            endTransaction(ExtendSelection | RepaintAll);
        } else {
            clearSelection();
            setCursorPosition(p);
            // Only the anchor: the mouse moving makes the selection.
            selection_ = CodeEditRange(caret_.line, caret_.column, -1, -1);
            endTransaction();
        }
        mouseTimer_.start(kMouseTickMs);
    });
}

void CodeEdit::pressAgainEvent(QMouseEvent* event) { mouseDoubleClickEvent(event); }

void CodeEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    codeedit::guarded("mouseDoubleClickEvent", [&] {
        const QPoint point = event->position().toPoint();
        lastMousePos_ = point;
        if (event->button() != Qt::LeftButton)
            return;
        pressedInMargin_ = point.x() - contentsRect().left() < textLeft();
        if (pressedInMargin_)
            return;
        beginTransaction();
        setCursorPosition(positionAt(point));
        const QString s = buffer_.line(caret_.line);
        const int c = caret_.column;
        if (c >= s.size() || s[c].isSpace()) {
            selectLine();
            mouseSelectionMode_ = 3;
        } else if (isWordChar(s[c])) {
            const auto [a, b] = codeedit::wordRun(s, c);
            selection_ = CodeEditRange(caret_.line, a, caret_.line, b);
            mouseSelectionMode_ = 2;
            setCursorPosition({caret_.line, b});
            selectionOrigin_ = selection_;
        } else {
            selection_ = CodeEditRange(caret_.line, c, caret_.line, c + 1);
            mouseSelectionMode_ = 2;
            setCursorPosition({caret_.line, c + 1});
            selectionOrigin_ = selection_;
        }
        mouseMoved_ = false;
        mouseTimer_.start(kMouseTickMs);
        endTransaction(RepaintAll);
    });
}

// ---- dragged text over the editor

void CodeEdit::dragMoveEvent(QDragMoveEvent* event)
{
    codeedit::guarded("dragMoveEvent", [&] {
        QCodeBufferPosition p = positionAt(event->position().toPoint());
        // A document that may not be changed takes no drop: a move would lose the text at its source.
        if (!event->mimeData()->hasText() || !dragDropEditing_ || !canEdit()) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        beginTransaction();
        if (p.line == topLine_ && topLine_ > 0 &&
            (!dragScrollTime_.isValid() || dragScrollTime_.elapsed() > kMouseTickMs)) {
            scrollDown();
            p.line -= 1;
            dragScrollTime_.start();
        }
        setCursorPosition(p);
        endTransaction();
    });
}

void CodeEdit::dropEvent(QDropEvent* event)
{
    codeedit::guarded("dropEvent", [&] {
        if (!dragDropEditing_ || !canEdit()) {
            event->ignore();
            return;
        }
        QCodeBufferPosition p = positionAt(event->position().toPoint());
        mouseTimer_.stop();
        if (dragCaretShown_) {
            setCaretEnabled(false, caret_);
            dragCaretShown_ = false;
            setCaretEnabled(true, caret_);
        }
        if (!event->mimeData()->hasText()) {
            event->ignore();
            return;
        }
        const QString text = event->mimeData()->text();
        // Taken as it stands: Ctrl held at the drop copies, as the window system decided.
        const Qt::DropAction action = event->dropAction();
        event->setDropAction(action);
        event->accept();
        if (mouseSelectionMode_ == 0) {
            beginTransaction(0, 2);
            setCursorPosition(p);
            insertAtCaret(text);
            endTransaction();
        } else {
            mouseSelectionMode_ = 0;  // the drag source learns that the text landed here
            if (isInSelection(p)) {
                clearSelection();
            } else {
                const bool move = action == Qt::MoveAction;
                beginTransaction(0, move ? 4 : 5);
                if (move && hasSelection()) {
                    const QCodeBufferPosition first = selection_.first(), second = selection_.second();
                    if (first < p) {
                        if (p.line == second.line)
                            p = {first.line, first.column + p.column - second.column};
                        else
                            p.line -= second.line - first.line;
                    }
                    deleteSelection();
                }
                setCursorPosition(p);
                selection_ = CodeEditRange(caret_.line, caret_.column, -1, -1);
                insertAtCaret(text);
                endTransaction(ExtendSelection);
            }
        }
        dragOrigin_ = caret_;
    });
}
