#pragma once
// What the New File and New Project dialogs share: the icon view of templates, the pair of choices,
// the Name and Location fields with Browse, and the closing row.
#include "core/widgets/dialogbuttons.h"

class QBoxLayout;
class QDialog;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QString;
class QWidget;

// Icons on a 75-wide grid, not movable, wrapped as the view grows; at least 330 wide.
QListWidget* makeTemplateIcons(QWidget* parent);
// A group box holding the two radio buttons side by side, after a space of 4.
QGroupBox* makeChoiceBox(QWidget* parent, const QString& first, const QString& second, QRadioButton*& firstButton,
                         QRadioButton*& secondButton);

struct NameLocationFields {
    QLineEdit* name;      // takes file names only
    QLineEdit* location;
    QPushButton* browse;
};
// "&Name:  " with its edit in the first row, "&Location:  ", its edit and "&Browse..." in the second.
NameLocationFields addNameLocationFields(QBoxLayout* layout, QWidget* parent);
// The sunken line and, after `gap`, a stretch with "OK" (the default) and "Cancel" wired to the
// dialog's accept and reject.
OkCancelButtons addLineAndOkCancel(QBoxLayout* layout, QDialog* dialog, int gap);
