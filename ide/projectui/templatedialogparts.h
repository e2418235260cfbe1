#pragma once
// What the New File and New Project dialogs share: the icon view of templates, the pair of choices,
// the Name and Location fields with Browse, and the closing row.
#include "core/widgets/dialogbuttons.h"

class QBoxLayout;
class QDialog;
class QGroupBox;
class QLabel;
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

// The sunken panel that describes the chosen template, `before` below what is above it and 8 above
// what follows.
QLabel* addDescription(QBoxLayout* layout, QWidget* parent, int before);
// "&Name:  " with its edit (file names only) in the first row, "&Location:  ", its edit and
// "&Browse..." in the second; gives the button.
QPushButton* addNameLocationFields(QBoxLayout* layout, QWidget* parent, QLineEdit*& name, QLineEdit*& location);
// The sunken line and, after `gap`, a stretch with "OK" (the default) and "Cancel" wired to the
// dialog's accept and reject.
OkCancelButtons addLineAndOkCancel(QBoxLayout* layout, QDialog* dialog, int gap);
