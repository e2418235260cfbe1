/*
 * Joins a text log and a queue of pending input into one terminal. Typed and pasted text goes
 * through typeText into both; the program's output goes through appendOutput, which keeps unread
 * input at the end of the log. The log has to end with the text of the queue, so code that removes
 * characters from one must remove them from the other.
 */
#include "ide/frame/panes/targetioserverwindow.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <memory>

#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/panes/panes_limits.h"
#include "ide/frame/panes/panetools.h"

TargetIOServerTerminal::TargetIOServerTerminal(QWidget* parent) : TextLogWidget(parent, "target-io-terminal")
{
    setCanPaste(true);
    setMaximumLines(kMaxDebugTerminalLines);
}

void TargetIOServerTerminal::appendOutput(const QString& text)
{
    beginUpdate();
    const bool follow = isAtEnd();
    const QStringList& entries = input.pending();
    // Entries are shown with a line feed between them: "250" and "12" take 3 + 2 + 1 = 6
    // characters. No entries give -1 and a single empty one gives 0, and then nothing is taken
    // off.
    qint64 shown = entries.size() - 1;
    for (const QString& e : entries)
        shown += e.size();
    if (shown > 0)
        removeLastCharacters(int(std::min<qint64>(shown, INT_MAX)), true);
    appendLine(text);
    if (shown > 0)
        append(entries);
    endUpdate(follow ? EnsureVisible | CaretToEnd : 0);
}

void TargetIOServerTerminal::typeText(const QString& text)
{
    input.typeText(text);
    appendLine(text);
}

void TargetIOServerTerminal::clear()
{
    // The queue is emptied too, or the next output would take characters off a log that no longer
    // holds them.
    clearInput();
    TextLogWidget::clear();
}

void TargetIOServerTerminal::pasteText(const QString& text)
{
    QString typed;
    typed.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A carriage return, with or without a line feed after it, becomes one line feed:
        // "a\r\nb\rc" is typed as "a\nb\nc".
        if (c == QLatin1Char('\r')) {
            typed += QLatin1Char('\n');
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c.unicode() >= 32) {
            typed += c;
        }
    }
    typeText(typed);
}

void TargetIOServerTerminal::keyPressEvent(QKeyEvent* e)
{
    TextLogWidget::keyPressEvent(e);
    const int key = e->key();
    if (isModifierKey(key))
        return;
    if (key == Qt::Key_Backspace) {
        // The log loses a character only when the queue gave one up, so Backspace cannot eat into
        // the program's output.
        if (input.removeLastTyped())
            removeLastCharacters(1, true);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        typeText(QStringLiteral("\n"));
    } else {
        const QString t = e->text();
        if (t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() <= 126 &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            typeText(t);
    }
}

TargetIOServerWindow::TargetIOServerWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("target-io-server-window"));
    setWindowTitle(tr("Debug I/O Terminal"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    term = new TargetIOServerTerminal(this);
    layout->addWidget(term);
    setFocusProxy(term);
    term->installEventFilter(this);
}

QMenu* TargetIOServerWindow::makeContextMenu()
{
    auto* menu = new VarnelPopupMenu(this, "debug-terminal-menu");
    term->populateContextMenu(menu);
    dropMenuShortcuts(menu);
    return menu;
}

bool TargetIOServerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == term && event->type() == QEvent::ContextMenu) {
        std::unique_ptr<QMenu> menu(makeContextMenu());
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
