#include "ide/editors/base/expansioneditor.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// The stand-in until the source editor exists: plain text in the editors' fixed-pitch font, every
// change the user makes reported as a finished edit.
class PlainExpansionEditor : public ExpansionEditor {
public:
    explicit PlainExpansionEditor(QWidget* parent) : edit(new QPlainTextEdit(parent))
    {
        edit->setObjectName(QStringLiteral("expansion editor"));
        edit->setFont(QFont(QStringLiteral("Courier New,courier"), 10));
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setTabChangesFocus(true);
        connection = QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] {
            if (!filling && finished)
                finished();
        });
    }
    ~PlainExpansionEditor() override { QObject::disconnect(connection); }
    QWidget* widget() const override { return edit; }
    QString text() const override { return edit ? edit->toPlainText() : QString(); }
    void setText(const QString& text) override
    {
        if (!edit)
            return;
        filling = true;
        edit->setPlainText(text);
        filling = false;
    }
    void clear() override { setText(QString()); }
    void setFinishedHandler(std::function<void()> handler) override { finished = std::move(handler); }

private:
    QPointer<QPlainTextEdit> edit;
    std::function<void()> finished;
    QMetaObject::Connection connection;
    bool filling = false;
};

ExpansionEditorFactory& installed()
{
    static ExpansionEditorFactory factory;
    return factory;
}

}  // namespace

void setExpansionEditorFactory(ExpansionEditorFactory factory) { installed() = std::move(factory); }

std::unique_ptr<ExpansionEditor> makeExpansionEditor(QWidget* parent)
{
    if (installed())
        return installed()(parent);
    return std::make_unique<PlainExpansionEditor>(parent);
}
