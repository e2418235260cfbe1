#pragma once
// The base of every page of the environment options dialog. A page is built the first time it is
// shown: its initialize() is a straight sequence of headings, sections, rows and settings, and
// addProperty chooses each setting's acceptor from its type code. Sections are grids: columns
// (widgets fill a row left to right, each row indented 20 pixels) or rows (widgets fill column 1
// from the top, then column 2).
#include <QString>
#include <QWidget>

class QGridLayout;
class QVBoxLayout;
class PropertyClass;
class PropertyValue;

class WidgetInitializer {
public:
    virtual ~WidgetInitializer() = default;
    virtual void initialize() = 0;
    bool initialized = false;
};

class OptionsWidget : public QWidget, public WidgetInitializer {
    Q_OBJECT
public:
    OptionsWidget(QWidget* parent, const char* name);

    void addTitle(const QString& text);
    void beginColumns(int n, bool spacerColumn);
    void beginRows(int n, bool flag);
    void endGroup();
    // The open column section's grid, else the open row section's, else null.
    QGridLayout* currentGrid() const;
    void placeWidget(QWidget* widget, int stretch = 0);
    void addRow(QWidget* first, QWidget* second = nullptr, QWidget* third = nullptr, QWidget* fourth = nullptr,
                QWidget* button = nullptr);
    void addStretch();
    void addLine();
    // Fixed vertical space of that height in the page layout.
    void addSpacing(int height);

    // The editor of one setting, chosen by its type code; types without one add nothing.
    void addProperty(PropertyValue* value);
    void addCheckBoxProperty(PropertyValue* value);
    void addSpinBoxProperty(PropertyValue* value);
    void addLineEditProperty(PropertyValue* value);
    void addStringListProperty(PropertyValue* value);
    void addComboProperty(PropertyValue* value);
    void addFontProperty(PropertyValue* value);
    void addRadioGroupProperty(PropertyValue* value, bool vertical);
    void addPathProperty(PropertyValue* value, bool directory, bool withOpenButton);

    // The settings of the program's settings object, by key; null (with a warning naming the page)
    // when no owner has defined it.
    PropertyValue* option(const QString& key) const;
    // addProperty of the setting with that key, when it exists.
    void addOption(const QString& key);

    // A setting's label: its name as settingLabel gives it, a colon and four spaces.
    static QString labelText(const PropertyClass* definition);

private:
    QVBoxLayout* pageLayout;
    QGridLayout* columnGrid = nullptr;
    QGridLayout* rowGrid = nullptr;
    int headings = 0;
    int column = 0;
    int row = 0;
    int widgetColumns = 0;  // n of the open column section
    int gridRows = 0;       // n of the open row section
    bool spacerColumn = false;
};
