/*
 * Turns the last line of a text log into an editable input line. The edits work out a new text and
 * caret and pass them to showInput, which rewrites the whole last line, so input, caret and the
 * log stay in step. startInput opens the line and enterLine closes it before announcing the text;
 * from then on keys and pasted characters change nothing until startInput is called again.
 */
#include "ide/frame/panes/consolewidget.h"

#include <QKeyEvent>
#include <QMenu>

#include "ide/frame/base/varnelpopupmenu.h"

namespace {

bool typable(QChar c) { return c.unicode() >= 32 && c.unicode() <= 126; }

bool modifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return true;
    default: return false;
    }
}

}  // namespace

ConsoleWidget::ConsoleWidget(QWidget* parent) : TextLogWidget(parent)
{
    setCursor(Qt::IBeamCursor);
    setCanPaste(true);
}

bool ConsoleWidget::showInput(const QString& text, int cursor)
{
    if (!inputActive)
        return false;
    // The stored text changes only past the test above, so the editing slots pass an edited copy
    // and leave input alone while no line is open.
    input = text;
    caret = cursor;
    beginUpdate();
    // The last line is the prompt and the old text, so removing its full length clears both before
    // they are written anew.
    removeLastCharacters(int(line(lineCount() - 1).size()), false);
    appendLine(prompt + text);
    endUpdate();
    placeCursor();
    return true;
}

// Once the outermost update is done: the appends leave the log's cursor at the end.
void ConsoleWidget::placeCursor()
{
    if (!inputActive)
        return;
    beginUpdate();
    setCursorPosition(QPoint(lineCount() - 1, int(prompt.size()) + caret));
    endUpdate(EnsureVisible);
}

void ConsoleWidget::startInput() { startInput(QString()); }

void ConsoleWidget::startInput(const QString& p)
{
    prompt = p;
    inputActive = true;
    caret = 0;
    // Output may have left an unfinished line. showInput erases the last line, so the input needs
    // an empty one of its own.
    if (!line(lineCount() - 1).isEmpty())
        appendLine(QStringLiteral("\n"));
    showInput(QString(), 0);
}

void ConsoleWidget::setInputString(const QString& text) { showInput(text, int(text.size())); }

void ConsoleWidget::historySelected(int index)
{
    if (index < 0 || index >= history.size())
        return;
    historyAt = index;
    showInput(history[index], int(history[index].size()));
}

void ConsoleWidget::lineStart() { showInput(input, 0); }

void ConsoleWidget::lineEnd() { showInput(input, int(input.size())); }

void ConsoleWidget::deleteBack()
{
    // With "abc" and the caret at 2 this gives "ac" and caret 1; del at caret 1 gives the same
    // text and leaves the caret there.
    if (caret > 0)
        showInput(QString(input).remove(caret - 1, 1), caret - 1);
}

void ConsoleWidget::del()
{
    if (caret < input.size())
        showInput(QString(input).remove(caret, 1), caret);
}

void ConsoleWidget::overwriteToggle()
{
    overwrite = !overwrite;
    setCursorStyle(overwrite ? 1 : 3);
}

void ConsoleWidget::addHistoryMenu(QMenu* menu)
{
    if (history.isEmpty() || !menu)
        return;
    auto* sub = new VarnelPopupMenu(menu, "history-menu");
    sub->setTitle(tr("History"));
    for (int i = int(history.size()) - 1; i >= 0; --i) {
        QAction* entry = sub->addAction(history[i]);
        entry->setData(i);
        // The index stays good while the menu is open, because history is only ever appended to.
        connect(entry, &QAction::triggered, this, [this, i] { historySelected(i); });
    }
    menu->addMenu(sub);
}

// Opens a fresh input line under the same prompt, even if none was open, and discards text not yet
// entered.
void ConsoleWidget::clear()
{
    TextLogWidget::clear();
    startInput(prompt);
}

void ConsoleWidget::enterLine()
{
    const QString text = input;
    // Closed before the signal, which comes last, so that a receiver can call startInput straight
    // from its slot.
    inputActive = false;
    appendLine(QStringLiteral("\n"));
    caret = 0;
    // An empty line or a repeat of the last one is not recorded, but is still announced.
    if (!text.isEmpty() && (history.isEmpty() || history.last() != text))
        history << text;
    // One past the newest entry, so that the next Up recalls the newest.
    historyAt = int(history.size());
    Q_EMIT inputReady(text);
}

void ConsoleWidget::typeChar(QChar c)
{
    if (!inputActive)
        return;
    if (c.unicode() == 13) {
        enterLine();
        return;
    }
    if (!typable(c))
        return;
    QString text = input;
    // With "abc" and the caret at 1, typing X gives "aXc" when overwriting and "aXbc" when
    // inserting, with the caret at 2 in both. At the end of the text overwriting inserts too.
    if (overwrite && caret < text.size())
        text[caret] = c;
    else
        text.insert(caret, c);
    showInput(text, caret + 1);
}

void ConsoleWidget::pasteText(const QString& text)
{
    // One update around the whole text. After a carriage return the remaining characters go to the
    // next line if the inputReady receiver has already started one, and are dropped otherwise.
    beginUpdate();
    for (const QChar c : text)
        if (c.unicode() <= 0xFF)
            typeChar(c);
    endUpdate();
    placeCursor();
}

void ConsoleWidget::keyPressEvent(QKeyEvent* e)
{
    // The log sees the key first, even while no input line is open.
    TextLogWidget::keyPressEvent(e);
    if (!inputActive)
        return;
    const int key = e->key();
    if (modifierKey(key))
        return;
    switch (key) {
    case Qt::Key_Escape: setInputString(QString()); break;
    case Qt::Key_Backspace: deleteBack(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: enterLine(); break;
    case Qt::Key_Insert: overwriteToggle(); break;
    case Qt::Key_Delete: del(); break;
    case Qt::Key_Home: lineStart(); break;
    case Qt::Key_End: break;
    case Qt::Key_Left:
        if (caret > 0)
            showInput(input, caret - 1);
        break;
    case Qt::Key_Right:
        if (caret < input.size())
            showInput(input, caret + 1);
        break;
    case Qt::Key_Up:
        // With entries a, b, c and historyAt 3, Up shows c (2), then b (1). Down goes back to c,
        // and one more Down empties the line and returns to 3.
        if (historyAt > 0 && historyAt - 1 < history.size()) {
            --historyAt;
            setInputString(history[historyAt]);
        }
        break;
    case Qt::Key_Down:
        if (historyAt < history.size() - 1) {
            ++historyAt;
            setInputString(history[historyAt]);
        } else if (historyAt == history.size() - 1) {
            setInputString(QString());
            historyAt = int(history.size());
        }
        break;
    default: {
        // A control combination is a command, whatever text the event carries.
        const QString text = e->text();
        if (text.size() == 1 && typable(text[0]) && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            pasteText(text);
        break;
    }
    }
    e->accept();
    update();
}
