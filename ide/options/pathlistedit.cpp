#include "ide/options/pathlistedit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include "ide/options/icons.h"

QPathListEdit::QPathListEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    label = new QLabel(this);
    row->addWidget(label);
    row->addStretch();
    const struct {
        QIcon icon;
        const char* tip;
        void (QPathListEdit::*slot)();
    } buttons[] = {{icons::deleteItem(), QT_TR_NOOP("Delete"), &QPathListEdit::deleteClicked},
                   {icons::moveTop(), QT_TR_NOOP("Move to Top"), &QPathListEdit::moveTopClicked},
                   {icons::moveUp(), QT_TR_NOOP("Move Up"), &QPathListEdit::moveUpClicked},
                   {icons::moveDown(), QT_TR_NOOP("Move Down"), &QPathListEdit::moveDownClicked},
                   {icons::moveBottom(), QT_TR_NOOP("Move to Bottom"), &QPathListEdit::moveBottomClicked}};
    for (const auto& b : buttons) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIcon(b.icon);
        button->setToolTip(tr(b.tip));
        button->setObjectName(QString::fromLatin1(b.tip));
        connect(button, &QToolButton::clicked, this, b.slot);
        row->addWidget(button);
    }
    layout->addLayout(row);
    edit = new QPlainTextEdit(this);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(edit);
}

void QPathListEdit::setLabelText(const QString& text)
{
    label->setText(text);
    label->setBuddy(edit);
}

QStringList QPathListEdit::paths() const { return edit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

void QPathListEdit::setPaths(const QStringList& paths) { edit->setPlainText(paths.join(QLatin1Char('\n'))); }

QStringList QPathListEdit::lines()
{
    QStringList all = edit->toPlainText().split(QLatin1Char('\n'));
    if (all.isEmpty() || !all.last().isEmpty())
        all << QString();
    return all;
}

int QPathListEdit::currentLine() const { return edit->textCursor().blockNumber(); }

void QPathListEdit::setLines(const QStringList& all, int selected)
{
    QTextCursor c(edit->document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(all.join(QLatin1Char('\n')));
    c.endEditBlock();
    const QTextBlock block = edit->document()->findBlockByNumber(selected);
    QTextCursor s(edit->document());
    const QTextBlock next = block.next();
    s.setPosition(next.isValid() ? next.position() : block.position() + block.length() - 1);
    s.setPosition(block.position(), QTextCursor::KeepAnchor);
    edit->setTextCursor(s);
}

void QPathListEdit::moveUpClicked()
{
    QStringList all = lines();
    const int at = currentLine();
    if (at <= 0 || at >= all.size())
        return;
    all.move(at, at - 1);
    setLines(all, at - 1);
}

void QPathListEdit::moveDownClicked()
{
    QStringList all = lines();
    const int at = currentLine();
    // The last real line and the trailing empty line stay.
    if (at >= all.size() - 2)
        return;
    all.move(at, at + 1);
    setLines(all, at + 1);
}

void QPathListEdit::moveTopClicked()
{
    QStringList all = lines();
    const int at = currentLine();
    if (at <= 0 || at >= all.size())
        return;
    all.move(at, 0);
    setLines(all, 0);
}

void QPathListEdit::moveBottomClicked()
{
    QStringList all = lines();
    const int at = currentLine();
    if (at >= all.size() - 1)
        return;
    all.move(at, all.size() - 2);
    setLines(all, int(all.size()) - 2);
}

void QPathListEdit::deleteClicked()
{
    QStringList all = lines();
    const int at = currentLine();
    if (at >= all.size() - 1) {
        // The trailing empty line: nothing to delete but what it holds.
        return;
    }
    all.removeAt(at);
    setLines(all, qMin(at, int(all.size()) - 1));
    QTextCursor c = edit->textCursor();
    c.setPosition(c.selectionStart());
    edit->setTextCursor(c);
}
