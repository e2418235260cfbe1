#include "ide/options/optionswidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/qt/property.h"
#include "core/settings/environment_settings.h"
#include "ide/options/acceptors.h"

namespace {

QSpacerItem* indent() { return new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum); }

QFrame* sunkenLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    return line;
}

}  // namespace

OptionsWidget::OptionsWidget(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(5);
}

QString OptionsWidget::labelText(const PropertyClass* definition)
{
    return settingLabel(definition) + QStringLiteral(":    ");
}

void OptionsWidget::addTitle(const QString& text)
{
    if (headings++ > 0)
        pageLayout->addSpacing(10);
    auto* box = new QHBoxLayout;
    box->addWidget(new QLabel(text, this));
    box->addSpacing(5);
    box->addWidget(sunkenLine(this));
    pageLayout->addLayout(box);
}

void OptionsWidget::beginColumns(int n, bool withSpacer)
{
    columnGrid = new QGridLayout;
    pageLayout->addLayout(columnGrid);
    columnGrid->setRowStretch(0, 0);
    columnGrid->setRowStretch(1, 10);
    columnGrid->setRowStretch(2, 10);
    widgetColumns = n;
    spacerColumn = withSpacer;
    column = 0;
    row = 0;
}

void OptionsWidget::beginRows(int n, bool flag)
{
    rowGrid = new QGridLayout;
    pageLayout->addLayout(rowGrid);
    rowGrid->setRowStretch(0, 0);
    rowGrid->setRowStretch(1, 10);
    rowGrid->addItem(indent(), 0, 0);
    gridRows = n;
    spacerColumn = flag;
    column = 1;
    row = 0;
}

void OptionsWidget::endGroup()
{
    columnGrid = nullptr;
    rowGrid = nullptr;
}

QGridLayout* OptionsWidget::currentGrid() const { return columnGrid ? columnGrid : rowGrid; }

void OptionsWidget::placeWidget(QWidget* widget, int stretch)
{
    if (!widget)
        return;
    if (columnGrid) {
        if (column == 0)
            columnGrid->addItem(indent(), row, 0);
        ++column;
        columnGrid->addWidget(widget, row, column);
        if (column >= widgetColumns) {
            if (spacerColumn)
                columnGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), row,
                                    widgetColumns + 1);
            column = 0;
            ++row;
        }
        return;
    }
    if (rowGrid) {
        rowGrid->addWidget(widget, row, column);
        if (++row >= gridRows) {
            row = 0;
            ++column;
        }
        return;
    }
    auto* box = new QHBoxLayout;
    box->addItem(indent());
    box->addWidget(widget);
    pageLayout->addLayout(box, stretch);
}

void OptionsWidget::addRow(QWidget* first, QWidget* second, QWidget* third, QWidget* fourth, QWidget* button)
{
    if (currentGrid()) {
        for (QWidget* w : {first, second, third, fourth, button})
            placeWidget(w, 0);
        return;
    }
    auto* box = new QHBoxLayout;
    box->addItem(indent());
    if (first)
        box->addWidget(first);
    bool stretched = false;
    for (QWidget* w : {second, third, fourth}) {
        if (w) {
            box->addWidget(w);
        } else if (!stretched) {
            box->addStretch();
            stretched = true;
        }
    }
    if (button)
        box->addWidget(button);
    if (!stretched)
        box->addStretch();
    pageLayout->addLayout(box);
}

void OptionsWidget::addStretch() { pageLayout->addStretch(100); }

void OptionsWidget::addLine() { pageLayout->addWidget(sunkenLine(this)); }

void OptionsWidget::addSpacing(int height)
{
    pageLayout->addItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

void OptionsWidget::addProperty(PropertyValue* value)
{
    switch (value->definition()->type()) {
    case PropertyClass::Boolean: addCheckBoxProperty(value); break;
    case PropertyClass::IntegerRange: addSpinBoxProperty(value); break;
    case PropertyClass::Text:
    case PropertyClass::FileName:
    case PropertyClass::SourceControlText: addLineEditProperty(value); break;
    case PropertyClass::StringList: addStringListProperty(value); break;
    case PropertyClass::Enumeration: addComboProperty(value); break;
    case PropertyClass::EditorFont: addFontProperty(value); break;
    default: break;  // not shown
    }
}

void OptionsWidget::addCheckBoxProperty(PropertyValue* value)
{
    placeWidget(new BooleanCheckBoxPropertyAcceptor(this, value));
}

void OptionsWidget::addSpinBoxProperty(PropertyValue* value)
{
    addRow(new QLabel(labelText(value->definition()), this), new IntegerSpinBoxPropertyAcceptor(this, value));
}

void OptionsWidget::addLineEditProperty(PropertyValue* value)
{
    addRow(new QLabel(labelText(value->definition()), this), new StringLineEditPropertyAcceptor(this, value));
}

void OptionsWidget::addStringListProperty(PropertyValue* value)
{
    placeWidget(new StringListEditPropertyAcceptor(this, value));
}

void OptionsWidget::addComboProperty(PropertyValue* value)
{
    addRow(new QLabel(labelText(value->definition()), this), new StringComboBoxPropertyAcceptor(this, value));
}

void OptionsWidget::addFontProperty(PropertyValue* value) { placeWidget(new FontComboPropertyAcceptor(this, value)); }

void OptionsWidget::addRadioGroupProperty(PropertyValue* value, bool vertical)
{
    placeWidget(new StringRadioButtonGroupPropertyAcceptor(this, value, vertical));
}

void OptionsWidget::addPathProperty(PropertyValue* value, bool directory, bool withOpenButton)
{
    const QString description = value->definition()->description();
    addRow(new QLabel(description, this));
    placeWidget(new PathEditPropertyAcceptor(directory, withOpenButton, QString(), description, this, value), 0);
}

PropertyValue* OptionsWidget::option(const QString& key) const
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    PropertyValue* value = settings ? settings->findOption(key) : nullptr;
    if (!value)
        qWarning("Options page %s: no setting \"%s\"", qPrintable(objectName()), qPrintable(key));
    return value;
}

void OptionsWidget::addOption(const QString& key)
{
    if (PropertyValue* value = option(key))
        addProperty(value);
}
