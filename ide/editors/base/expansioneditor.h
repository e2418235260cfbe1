#pragma once
// The editor in which the code-template page shows and edits a template's expansion. It is the
// source editor with the C colours, which lives in a library above the option pages: the program
// installs its factory at start-up, and the page depends only on this interface.
#include <QString>

#include <functional>
#include <memory>

class QWidget;

class ExpansionEditor {
public:
    virtual ~ExpansionEditor() = default;
    // The editing widget, made as a child of the parent given to the factory (which owns it).
    virtual QWidget* widget() const = 0;
    virtual QString text() const = 0;
    // Replaces the text; not an edit of the user's (no finished call).
    virtual void setText(const QString& text) = 0;
    virtual void clear() = 0;
    // Called each time the user finishes an edit of the text (a caret move counts as one).
    virtual void setFinishedHandler(std::function<void()> handler) = 0;
};

using ExpansionEditorFactory = std::function<std::unique_ptr<ExpansionEditor>(QWidget* parent)>;

// Installs the factory of the editor; an empty one takes it away again.
void setExpansionEditorFactory(ExpansionEditorFactory factory);
// Null while no factory is installed.
std::unique_ptr<ExpansionEditor> makeExpansionEditor(QWidget* parent);
