#pragma once
// Undo steps of the code editor: a transaction is one named step, an ordered list of primitive
// actions (insert, delete, replace) that replay backwards for undo and forwards for redo. Replays
// change the document through the editor's primitives with recording off.
#include <QString>

#include <memory>
#include <vector>

#include "ide/editors/text/codebuffer.h"

class CodeEdit;

class CodeEditAction {
public:
    virtual ~CodeEditAction() = default;
    virtual void undo(CodeEdit* editor) = 0;
    virtual void redo(CodeEdit* editor) = 0;
    virtual QString description() const = 0;

    // The text cut to `length` characters (10 for a negative length), "..." after a cut.
    static QString shortText(const QString& text, int length = -1);
};

class CodeEditInsertAction : public CodeEditAction {
public:
    CodeEditInsertAction(const QString& text, QCodeBufferPosition from, QCodeBufferPosition to)
        : text(text), from(from), to(to)
    {
    }
    void undo(CodeEdit* editor) override;
    void redo(CodeEdit* editor) override;
    QString description() const override;

    QString text;
    QCodeBufferPosition from, to;  // to: just after the text
};

class CodeEditDeleteAction : public CodeEditAction {
public:
    CodeEditDeleteAction(const QString& text, QCodeBufferPosition from, QCodeBufferPosition to)
        : text(text), from(from), to(to)
    {
    }
    void undo(CodeEdit* editor) override;
    void redo(CodeEdit* editor) override;
    QString description() const override;

    QString text;
    QCodeBufferPosition from, to;
};

// Both texts lie on the position's line.
class CodeEditReplaceAction : public CodeEditAction {
public:
    CodeEditReplaceAction(const QString& oldText, const QString& newText, QCodeBufferPosition position)
        : oldText(oldText), newText(newText), position(position)
    {
    }
    void undo(CodeEdit* editor) override;
    void redo(CodeEdit* editor) override;
    QString description() const override;

    QString oldText, newText;
    QCodeBufferPosition position;
};

class CodeEditTransaction {
public:
    explicit CodeEditTransaction(int kind, QCodeBufferPosition startCaret) : kind(kind), startCaret(startCaret) {}

    // "Cut", "Paste", ... by kind; "???" for kind 0 and any kind outside the table.
    static QString kindName(int kind);
    QString name() const { return kindName(kind); }

    void undo(CodeEdit* editor);
    void redo(CodeEdit* editor);

    std::vector<std::unique_ptr<CodeEditAction>> actions;
    int kind;
    QCodeBufferPosition startCaret;
    QCodeBufferPosition endCaret;
};
