#include "ide/editors/codeedit/codeedittransaction.h"

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_limits.h"
#include "ide/editors/codeedit/codeedit_p.h"

namespace {

// The names of the kinds, by number; an empty entry is "???".
const char* const kKindNames[] = {
    nullptr,          "Cut",           "Paste",          "Delete",          "Move",
    "Copy",           "Indent",        "Outdent",        "Typing",          "Typing",
    "Make Uppercase", "Make Lowercase", "Switch Case",   "Comment",         "Uncomment",
    "Sort Ascending", "Sort Descending", "Transpose Lines", "Transpose Words", "Template Expansion",
    "Tabify",         "Untabify",      "Align",          "Macro",
};


QString described(const char* verb, const QString& text)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(verb), CodeEditAction::shortText(text));
}

// The two halves every replay is made of: text put in at a place, text taken out of a range; the
// caret then goes where the step left it.
void put(CodeEdit* editor, QCodeBufferPosition at, const QString& text, QCodeBufferPosition caret)
{
    editor->insertText(at, text, false);
    editor->setCursorPosition(caret, true);
}

// Text that came out of the document goes back exactly as it was.
void restore(CodeEdit* editor, QCodeBufferPosition at, const QString& text, QCodeBufferPosition caret)
{
    editor->restoreText(at, text);
    editor->setCursorPosition(caret, true);
}

void take(CodeEdit* editor, QCodeBufferPosition from, QCodeBufferPosition to, QCodeBufferPosition caret)
{
    editor->deleteText(from, to, false);
    editor->setCursorPosition(caret, true);
}

// A replacement's texts may hold line breaks: each ends where the buffer put its last character.
// The old text came out of the document and goes back exactly; the new one goes in as it first did.
void unreplace(CodeEdit* editor, QCodeBufferPosition at, const QString& oldText, const QString& newText)
{
    editor->deleteText(at, codeedit::endOf(at, newText), false);
    editor->restoreText(at, oldText);  // the caret ends after it
}

void rereplace(CodeEdit* editor, QCodeBufferPosition at, const QString& oldText, const QString& newText)
{
    editor->deleteText(at, codeedit::endOf(at, oldText), false);
    put(editor, at, newText, codeedit::endOf(at, newText));
}

}  // namespace

QString CodeEditAction::shortText(const QString& text, int length)
{
    if (length < 0)
        length = kShortTextLength;
    return text.size() > length ? text.left(length) + QStringLiteral("...") : text;
}

void CodeEditInsertAction::undo(CodeEdit* editor) { take(editor, from, to, from); }
void CodeEditInsertAction::redo(CodeEdit* editor) { put(editor, from, text, to); }
QString CodeEditInsertAction::description() const { return described("Insert", text); }

void CodeEditDeleteAction::undo(CodeEdit* editor) { restore(editor, from, text, to); }
void CodeEditDeleteAction::redo(CodeEdit* editor) { take(editor, from, to, from); }
QString CodeEditDeleteAction::description() const { return described("Delete", text); }

void CodeEditReplaceAction::undo(CodeEdit* editor) { unreplace(editor, position, oldText, newText); }
void CodeEditReplaceAction::redo(CodeEdit* editor) { rereplace(editor, position, oldText, newText); }
QString CodeEditReplaceAction::description() const { return described("Replace", oldText); }

QString CodeEditTransaction::kindName(int kind)
{
    if (kind > 0 && kind < int(std::size(kKindNames)))
        return QString::fromLatin1(kKindNames[kind]);
    return QStringLiteral("???");
}

void CodeEditTransaction::undo(CodeEdit* editor)
{
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        (*it)->undo(editor);
}

void CodeEditTransaction::redo(CodeEdit* editor)
{
    for (auto& action : actions)
        action->redo(editor);
}
