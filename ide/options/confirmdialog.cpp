#include "ide/options/confirmdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "core/qt/property.h"
#include "core/widgets/slotguard.h"

bool ConfirmDialog::confirm(const QString& caption, const QString& text, const QString& checkText,
                            PropertyValue* option, QWidget* parent)
{
    if (option && !option->boolValue())
        return true;
    ConfirmDialog dialog(caption, text, checkText, option, parent);
    return dialog.exec() == 1;
}

bool ConfirmDialog::confirm(const QString& caption, const QString& text, PropertyValue* option, QWidget* parent)
{
    return confirm(caption, text, tr("Display this warning next time"), option, parent);
}

ConfirmDialog::ConfirmDialog(const QString& caption, const QString& text, const QString& checkText,
                             PropertyValue* option, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint), option(option)
{
    setModal(true);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);
    auto* question = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    question->addWidget(icon);
    question->addWidget(label, 1);
    layout->addLayout(question);
    layout->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    auto* yes = new QPushButton(tr("&Yes"), this);
    yes->setDefault(true);
    auto* no = new QPushButton(tr("&No"), this);
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addSpacing(4);
    buttons->addWidget(no);
    buttons->addStretch();
    layout->addLayout(buttons);
    if (option) {
        check = new QCheckBox(checkText, this);
        check->setChecked(option->boolValue());
        layout->addWidget(check);
        connect(check, &QCheckBox::stateChanged, this, &ConfirmDialog::stateChanged);
    }
    connect(yes, &QPushButton::clicked, this, &ConfirmDialog::yesClicked);
    connect(no, &QPushButton::clicked, this, &ConfirmDialog::noClicked);
    setFixedWidth(300);
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ConfirmDialog::showEvent(QShowEvent* e)
{
    QApplication::beep();
    QDialog::showEvent(e);
}

void ConfirmDialog::yesClicked() { done(1); }
void ConfirmDialog::noClicked() { done(0); }

void ConfirmDialog::stateChanged(int state)
{
    guarded("ConfirmDialog::stateChanged", [&] {
        if (option)
            option->setValue(state == Qt::Checked);
    });
}
