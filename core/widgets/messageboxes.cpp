#include "core/widgets/messageboxes.h"

#include <QAbstractButton>
#include <QPushButton>

#include <utility>

namespace {

MessageBoxAnswerer& answererSlot()
{
    static MessageBoxAnswerer answerer;
    return answerer;
}

}  // namespace

int runMessageBox(QMessageBox& box)
{
    const MessageBoxAnswerer& answerer = answererSlot();
    if (!answerer)
        return box.exec();
    if (QAbstractButton* button = answerer(box))
        button->click();
    else
        box.reject();
    return box.result();
}

QMessageBox::StandardButton showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    for (uint code = QMessageBox::FirstButton; code <= QMessageBox::LastButton; code <<= 1) {
        if (!(buttons & code))
            continue;
        const auto standard = static_cast<QMessageBox::StandardButton>(code);
        QPushButton* button = box.addButton(standard);
        if (box.defaultButton())
            continue;
        if (defaultButton == QMessageBox::NoButton ? box.buttonRole(button) == QMessageBox::AcceptRole
                                                   : standard == defaultButton)
            box.setDefaultButton(button);
    }
    if (runMessageBox(box) == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

MessageBoxAnswerer setMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    return std::exchange(answererSlot(), std::move(answerer));
}
