/*
 * Builds the common parts of the template dialogs as free functions that keep no state between
 * calls. Widgets are created under the given parent, which owns them. The functions that take a
 * layout append to its end, so the order of the calls is the order from top to bottom. What the
 * dialog needs later comes back as the result or through the pointer references. The Browse button
 * is returned unconnected, so the caller has to give it its action.
 */
#include "ide/projectui/templatedialogparts.h"

#include "ide/options/validators.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

QListWidget* makeTemplateIcons(QWidget* parent)
{
    auto* icons = new QListWidget(parent);
    icons->setViewMode(QListView::IconMode);
    // Icon view would otherwise let the user drag the icons about.
    icons->setMovement(QListView::Static);
    icons->setMinimumWidth(330);
    // Four columns take 4 x 75 = 300 of the minimum width of 330, which leaves 30 for the frame
    // and a scroll bar.
    icons->setGridSize(QSize(75, 64));
    icons->setWordWrap(true);
    icons->setResizeMode(QListView::Adjust);
    icons->setWrapping(true);
    return icons;
}

QGroupBox* makeChoiceBox(QWidget* parent, const QString& first, const QString& second, QRadioButton*& firstButton,
                         QRadioButton*& secondButton)
{
    auto* choice = new QGroupBox(parent);
    auto* row = new QHBoxLayout(choice);
    row->setContentsMargins(5, 5, 5, 5);
    row->addSpacing(4);
    // Sharing the group box as parent makes the two buttons exclusive. Neither is checked here, so
    // the first choice is the caller's to make.
    firstButton = new QRadioButton(first, choice);
    secondButton = new QRadioButton(second, choice);
    row->addWidget(firstButton);
    row->addWidget(secondButton);
    return choice;
}

QLabel* addDescription(QBoxLayout* layout, QWidget* parent, int before)
{
    layout->addSpacing(before);
    auto* description = new QLabel(parent);
    description->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    description->setIndent(5);
    layout->addWidget(description);
    layout->addSpacing(8);
    return description;
}

QPushButton* addNameLocationFields(QBoxLayout* layout, QWidget* parent, QLineEdit*& name, QLineEdit*& location)
{
    auto* fields = new QGridLayout;
    fields->setSpacing(4);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:  "), parent);
    name = new QLineEdit(parent);
    // The edit owns its validator. The location gets none, as a path needs the separators.
    name->setValidator(new FileNameValidator(name));
    // The buddy is what makes the label's underlined letter move the focus to the edit.
    nameLabel->setBuddy(name);
    auto* locationLabel = new QLabel(QStringLiteral("&Location:  "), parent);
    location = new QLineEdit(parent);
    locationLabel->setBuddy(location);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), parent);
    fields->addWidget(nameLabel, 0, 0);
    // Spans two columns, so the name ends level with the Browse button below.
    fields->addWidget(name, 0, 1, 1, 2);
    fields->addWidget(locationLabel, 1, 0);
    fields->addWidget(location, 1, 1);
    fields->addWidget(browse, 1, 2);
    layout->addLayout(fields);
    return browse;
}

OkCancelButtons addLineAndOkCancel(QBoxLayout* layout, QDialog* dialog, int gap)
{
    auto* line = new QFrame(dialog);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    layout->addWidget(line);
    layout->addSpacing(gap);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    const OkCancelButtons made = addOkCancel(buttons, dialog);
    layout->addLayout(buttons);
    return made;
}
