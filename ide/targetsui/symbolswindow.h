#pragma once
// The Symbol Browser: the symbols of the active project's linked output, read from the file itself
// (no target needed), filtered by a name pattern, grouped by section, source file or kind or sorted
// by name, with a choice of columns; from a symbol the user goes to its source, memory or
// disassembly, watches it or sets a breakpoint on it. The list prints.
#include <QHash>
#include <QWidget>
#include <memory>
#include <vector>

#include "ide/frame/base/varnellistview.h"
#include "ide/print/printinterface.h"

class EnvironmentPropertyValue;
class ObjectFileInterface;
class PropertyClass;
class PropertyValueList;
class QActionGroup;
class QComboBox;
class QMenu;
class QToolButton;
class SymbolInformation;
class VarnelAction;

// What the window asks of the main window and the explorer.
class SymbolsWindowHost {
public:
    virtual ~SymbolsWindowHost() = default;
    // The active project's type ("Executable", ...), empty without an active project.
    virtual QString activeProjectType() = 0;
    // Its output file in the current build configuration, macros expanded.
    virtual QString activeProjectOutputFile() = 0;
    virtual void navigateTo(const QString& file, int line, int column) = 0;
    virtual void addWatch(const QString& file, int line, const QString& expression) = 0;
    virtual void setExpressionBreakpoint(const QString& file, int line, const QString& expression) = 0;
    virtual void locateMemory(unsigned address, unsigned size) = 0;
    virtual void locateDisassembly(unsigned address) = 0;
};

namespace symbolfilter {
// fnmatch without flags: "*" any run, "?" one character, "[...]" a set ("!" or "^" negates, "a-z"
// ranges); the whole name must match.
bool wildcardMatch(const QString& pattern, const QString& name);
// The browser's filter: names the pattern matches from their first character on.
inline bool keeps(const QString& pattern, const QString& name)
{
    return pattern.isEmpty() || wildcardMatch(pattern + QLatin1Char('*'), name);
}
}  // namespace symbolfilter

class SymbolsWindow;

class SymbolsListViewItem : public VarnelListViewItem {
public:
    SymbolsListViewItem(QTreeWidget* view, std::shared_ptr<const SymbolInformation> symbol, const SymbolsWindow* w);
    SymbolsListViewItem(QTreeWidgetItem* parent, std::shared_ptr<const SymbolInformation> symbol,
                        const SymbolsWindow* w);
    const SymbolInformation* symbol() const { return symbol_.get(); }
    QVariant data(int column, int role) const override;
    bool operator<(const QTreeWidgetItem& other) const override;
    QString columnText(int column) const;

private:
    std::shared_ptr<const SymbolInformation> symbol_;
    const SymbolsWindow* window;
};

class SymbolsWindow : public QWidget, public PrintInterface {
    Q_OBJECT
public:
    enum Grouping { GroupBySection = 0, GroupBySourceFile = 1, GroupByType = 2, SortAlphabetically = 3 };
    enum Field { ValueField = 0, RangeField, SizeField, SectionField, TypeField, FieldCount };

    SymbolsWindow(SymbolsWindowHost* host, QWidget* parent = nullptr);
    ~SymbolsWindow() override;

    VarnelListView* list() const { return view; }
    QComboBox* filterBox() const { return filter; }
    int grouping() const;
    // The view column of a field, 0 when it is not shown.
    int fieldColumn(Field f) const { return columns[f]; }
    QAction* groupingAction(Grouping g) const;
    QAction* fieldAction(Field f) const;
    bool isUpToDate() const { return upToDate; }

    void beginPrinting(PrintLayout* layout) override;
    void layoutPages(PrintLayout* layout) override;
    int pageCount() override;
    void printPage(int page) override;
    void endPrinting() override {}

public Q_SLOTS:
    void update();
    void show();
    void invalidate();

protected Q_SLOTS:
    void groupByType();
    void groupBySection();
    void groupBySourceFile();
    void groupByNone();
    void cycleGroupByType();
    void settingChanged(const QString& key);

private Q_SLOTS:
    void columnDisplayChanged();
    void setUpColumns();
    void setUpGrouping();
    void setExpressionBreakpoint();
    void addToWatch();
    void locateMemory();
    void locateDisassembly();
    void noColumns();
    void allColumns();
    void showProperties(QTreeWidgetItem* item);
    void goToDefinition();
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& point, int column);
    void properties();

public:
    // The rows the tests and the context menu's commands reach by name.
    void runGoToDefinition() { goToDefinition(); }
    void runAddToWatch() { addToWatch(); }
    void runSetBreakpoint() { setExpressionBreakpoint(); }
    void runLocateMemory() { locateMemory(); }
    void runCycleGrouping() { cycleGroupByType(); }
    void runAllColumns() { allColumns(); }
    void runNoColumns() { noColumns(); }
    void setGrouping(Grouping g);
    void buildContextMenu(QMenu* menu, QTreeWidgetItem* item);

protected:
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void loadSymbols(const QString& path);
    void addSymbol(std::shared_ptr<const SymbolInformation> symbol);
    QTreeWidgetItem* findOrCreateGroupItem(const QString& text, const QIcon& icon);
    const SymbolInformation* currentSymbol() const;
    void applyListFont();
    void refillOrInvalidate();
    bool optionOn(Field f) const;

    SymbolsWindowHost* host;
    VarnelListView* view;
    QComboBox* filter;
    QToolButton* groupButton;
    QToolButton* columnsButton;
    QMenu* columnsMenu;
    QActionGroup* groupActions;
    VarnelAction* goToDefinitionAction;
    VarnelAction* disassemblyAction;
    QList<QAction*> groupingActions;
    QList<QAction*> fieldActions;
    EnvironmentPropertyValue* groupingOption = nullptr;
    EnvironmentPropertyValue* fieldOptions[FieldCount] = {};
    std::vector<std::unique_ptr<PropertyClass>> propertyDefinitions;
    std::unique_ptr<ObjectFileInterface> reader;
    QString pattern;
    QHash<QString, QTreeWidgetItem*> groups;
    int columns[FieldCount] = {};
    bool upToDate = false;
    bool polished = false;
    bool programmatic = false;
    QString lastBreakpointArgument;
    std::unique_ptr<PropertyValueList> shownProperties;
    // Printing.
    QFont printFont;
    int lineSpacing = 0;
    int linesPerPage = 1;
    int rows = 0;
    int deepest = 0;
    QList<int> widths;
    PrintLayout* layout = nullptr;
};
