#pragma once
// Every Qt message box of the IDE's libraries runs through here, so that one place can answer them:
// an answerer, when one is installed (tests install one), is handed each box as the user would see
// it and names the button to press; without one the box runs modally for the user.
#include <QMessageBox>

#include <functional>

// Runs the box and gives what QMessageBox::exec() gives: the standard button pressed, or the index of
// a button of one's own; box.clickedButton() names the button either way.
int runMessageBox(QMessageBox& box);

// A box as Qt's static functions (QMessageBox::warning and the rest) make it: the buttons added in
// the order of their codes, the default the given one or else the first of the accepting role.
// Gives the standard button pressed, NoButton when the box was closed without one.
QMessageBox::StandardButton showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                           const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Handed each box, built and not shown: the button it returns is pressed; null closes the box
// unanswered.
using MessageBoxAnswerer = std::function<QAbstractButton*(QMessageBox& box)>;
// Installs the answerer (an empty one lets the boxes run for the user again); gives back the one it
// replaces.
MessageBoxAnswerer setMessageBoxAnswerer(MessageBoxAnswerer answerer);
