#include "ide/editors/codeedit/codeedittransaction.h"

#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/codeedit_limits.h"

namespace {

// The names of the kinds, by number; an empty entry is "???".
const char* const kKindNames[] = {
    nullptr,          "Cut",           "Paste",          "Delete",          "Move",
    "Copy",           "Indent",        "Outdent",        "Typing",          "Typing",
    "Make Uppercase", "Make Lowercase", "Switch Case",   "Comment",         "Uncomment",
    "Sort Ascending", "Sort Descending", "Transpose Lines", "Transpose Words", "Template Expansion",
    "Tabify",         "Untabify",      "Align",          "Macro",
};

QCodeBufferPosition after(QCodeBufferPosition p, const QString& text) { return {p.line, p.column + int(text.size())}; }

QString described(const char* verb, const QString& text)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(verb), CodeEditAction::shortText(text));
}

}  // namespace

QString CodeEditAction::shortText(const QString& text, int length)
{
    if (length < 0)
        length = kShortTextLength;
    return text.size() > length ? text.left(length) + QStringLiteral("...") : text;
}

void CodeEditInsertAction::undo(CodeEdit* editor)
{
    editor->deleteText(from, to, false);
    editor->setCursorPosition(from, true);
}

void CodeEditInsertAction::redo(CodeEdit* editor)
{
    editor->insertText(from, text, false);
    editor->setCursorPosition(to, true);
}

QString CodeEditInsertAction::description() const { return described("Insert", text); }

void CodeEditDeleteAction::undo(CodeEdit* editor)
{
    editor->insertText(from, text, false);
    editor->setCursorPosition(to, true);
}

void CodeEditDeleteAction::redo(CodeEdit* editor)
{
    editor->deleteText(from, to, false);
    editor->setCursorPosition(from, true);
}

QString CodeEditDeleteAction::description() const { return described("Delete", text); }

void CodeEditReplaceAction::undo(CodeEdit* editor)
{
    editor->deleteText(position, after(position, newText), false);
    editor->insertText(position, oldText, false);
    editor->setCursorPosition(after(position, oldText), true);
}

void CodeEditReplaceAction::redo(CodeEdit* editor)
{
    editor->deleteText(position, after(position, oldText), false);
    editor->insertText(position, newText, false);
    editor->setCursorPosition(after(position, newText), true);
}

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
