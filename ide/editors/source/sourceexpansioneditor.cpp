/*
 * Wraps a source editor in the ExpansionEditor interface, so that code knowing only the interface
 * can edit a template's text. User edits travel from the widget's finished signal to the installed
 * handler, while text set by the program is kept from it by a flag. The widget belongs to its
 * parent and may die before or after the wrapper, so both orders are handled.
 */
#include "ide/editors/source/sourceexpansioneditor.h"

#include <QPointer>

#include "ide/editors/base/expansioneditor.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/editors/text/colourisers.h"

namespace {

// One colouriser serves every expansion editor: its state is all that changes while it colours.
CodeEditParser* cColouriser()
{
    static CodeEditCParser parser;
    return &parser;
}

class SourceExpansionEditor : public ExpansionEditor {
public:
    explicit SourceExpansionEditor(QWidget* parent) : edit(new VarnelCodeEdit(parent, "expansion editor"))
    {
        edit->setParser(cColouriser());
        connection = QObject::connect(edit, &CodeEdit::finished, edit, [this] {
            // setText may raise the signal too; the flag lets only the user's edits through.
            if (!filling && finished)
                finished();
        });
    }
    // The widget can outlive this object, and the lambda uses its members, so the connection must
    // end here.
    ~SourceExpansionEditor() override { QObject::disconnect(connection); }
    QWidget* widget() const override { return edit; }
    QString text() const override { return edit ? edit->text() : QString(); }
    void setText(const QString& text) override
    {
        if (!edit)
            return;
        filling = true;
        // Another template's text: nothing of the last one to undo, the caret at the start.
        edit->clear();
        edit->setText(text);
        edit->setCursorPosition(QCodeBufferPosition{0, 0});
        filling = false;
    }
    void clear() override { setText(QString()); }
    void setFinishedHandler(std::function<void()> handler) override { finished = std::move(handler); }

private:
    // Becomes null when the parent deletes the widget; text() then gives an empty string and
    // setText() does nothing.
    QPointer<VarnelCodeEdit> edit;
    std::function<void()> finished;
    QMetaObject::Connection connection;
    bool filling = false;
};

}  // namespace

std::unique_ptr<ExpansionEditor> makeSourceExpansionEditor(QWidget* parent)
{
    return std::make_unique<SourceExpansionEditor>(parent);
}

void installSourceExpansionEditor() { setExpansionEditorFactory(makeSourceExpansionEditor); }
