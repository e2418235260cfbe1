// The code editor's keys: the table of bound keys, a key press turned into a command or typed text
// (overwrite, merging of typing into one undo step, templates on Space, indentation, delimiter
// matching), and the keyboard macro that the commands record and playback replays.
#include <QKeyEvent>
#include <QMetaObject>

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_p.h"
#include "ide/editors/codeedit/codeedittransaction.h"

QList<CodeEditMacroStep> CodeEdit::macro_;
int CodeEdit::commandDepth_ = 0;

namespace {

constexpr int Shift = Qt::ShiftModifier;
constexpr int Ctrl = Qt::ControlModifier;
constexpr int Alt = Qt::AltModifier;

struct Binding {
    int code;
    const char* slot;
};

const Binding kBindings[] = {
#define KV_KEY(modifiers, key, slot) {int(modifiers) | int(key), "1" #slot "()"},
#include "ide/editors/codeedit/codeeditkeys.def"
#undef KV_KEY
};

struct CommandRow {
    int number;
    const char* slot;
    bool recorded;
};

const CommandRow kCommands[] = {
#define KV_COMMAND(number, slot, recorded) {number, #slot, recorded},
#include "ide/editors/codeedit/codeeditcommands.def"
#undef KV_COMMAND
};

const CommandRow* commandRow(int number)
{
    for (const CommandRow& row : kCommands)
        if (row.number == number)
            return &row;
    return nullptr;
}

// What a key press types: its text without control characters other than the tab, or nothing for
// a key that is no text (Qt's special keys), for Ctrl or Alt held alone (the parent's shortcuts).
// Ctrl and Alt together are AltGr on some desktops and type.
QString typedText(const QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (ctrl != alt || event->key() >= Qt::Key_Escape)
        return QString();
    QString text = event->text();
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control && c != u'\t'; });
    return text;
}

}  // namespace

int CodeEdit::keyCodeOf(const QKeyEvent* event)
{
    // Qt reports Shift+Tab as Backtab with Shift held: the Shift is part of the key already.
    int modifiers = int(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (event->key() == Qt::Key_Backtab)
        modifiers &= ~Shift;
    return event->key() | modifiers;
}

void CodeEdit::fillKeyMap()
{
    for (const Binding& b : kBindings)
        keyMap_.insert(b.code, b.slot);
}

const char* CodeEdit::commandSlot(int command)
{
    const CommandRow* row = commandRow(command);
    return row ? row->slot : "";
}

// ---- the macro

CodeEdit::Command::Command(CodeEdit* editor, int number)
{
    const CommandRow* row = commandRow(number);
    if (commandDepth_ == 0 && row && row->recorded)
        editor->recordMacroStep(number);
    ++commandDepth_;
}

CodeEdit::Command::~Command() { --commandDepth_; }

void CodeEdit::recordMacroStep(int command) { recordMacroStep(command, QString()); }

void CodeEdit::recordMacroStep(int command, const QString& text)
{
    if (macroState_ == 1)
        macro_.append({command, text});
}

void CodeEdit::startMacro()
{
    if (macroState_ != 0)
        return;
    macroState_ = 1;
    macro_.clear();
}

void CodeEdit::cancelMacro()
{
    macroState_ = 0;
    macro_.clear();
}

void CodeEdit::playMacro()
{
    codeedit::guarded("playMacro", [this] {
        if (macroState_ != 0)
            return;
        const QList<CodeEditMacroStep> steps = macro_;
        for (const CodeEditMacroStep& step : steps) {
            if (step.command == 113) {
                insertAtCaret(step.text);
                continue;
            }
            // A number outside the table does nothing.
            const char* slot = commandSlot(step.command);
            if (*slot)
                QMetaObject::invokeMethod(this, slot, Qt::DirectConnection);
        }
    });
}

bool CodeEdit::expandTemplateAt(const QString&, int, int) { return false; }

// ---- key presses

bool CodeEdit::keyCommand(QKeyEvent* event)
{
    const auto it = keyMap_.constFind(keyCodeOf(event));
    if (it == keyMap_.cend())
        return false;
    event->accept();
    // "1name(...)" as SLOT() writes it; a name that is no slot of this editor does nothing.
    QByteArray name(it.value());
    if (name.startsWith('1'))
        name.remove(0, 1);
    const qsizetype paren = name.indexOf('(');
    if (paren >= 0)
        name.truncate(paren);
    QMetaObject::invokeMethod(this, name.constData(), Qt::DirectConnection);
    return true;
}

void CodeEdit::keyPressEvent(QKeyEvent* event)
{
    codeedit::guarded("keyPressEvent", [&] {
        if (!keyCommand(event)) {
            const QString text = typedText(event);
            if (text.isEmpty()) {
                event->ignore();
                return;
            }
            event->accept();
            typeText(event, text);
        }
        if (hasSelection())
            repaintAllLater();
    });
}

bool CodeEdit::expandTemplateOnSpace()
{
    if (macroState_ == 1 || !options_.autoExpandTemplates)
        return false;
    const QString s = buffer_.line(caret_.line);
    const int c = caret_.column;
    if (c < 1 || c > s.size() || !isWordChar(s[c - 1]))
        return false;
    const auto [a, b] = codeedit::wordRun(s, c - 1);
    if (!isBlank(s.left(a)) || !isBlank(s.mid(b)))
        return false;
    return expandTemplateAt(s.mid(a, b - a), a, b);
}

void CodeEdit::typeText(QKeyEvent* event, const QString& text)
{
    if (!checkEditable())
        return;
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && expandTemplateOnSpace())
        return;
    const bool overwriting = overwriteMode_ && !hasSelection() && charAtCaret() != QChar(0);
    CodeEditTransaction* join = typingStepToJoin(text, overwriting || hasSelection());
    if (options_.hideCursorWhenTyping)
        setCursor(Qt::BlankCursor);
    beginTransaction(0, 9);
    if (overwriting)
        deleteForward();
    else if (hasSelection())
        del();
    fillToPosition(caret_);
    insertAtCaret(text);
    recordMacroStep(113, text);
    smartIndent(false);
    endTransaction();
    if (mateMatchingSetting() == 1) {
        updateMateMatch(text[0]);
        if (mateShown_)
            repaintAllLater();
    }
    joinTypingStep(join);
}
