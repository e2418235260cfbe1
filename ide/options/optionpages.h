#pragma once
// The pages of the environment options dialog that list settings: each is a table of layout steps
// (headings, sections, settings by key) read in order, as the page contents are specified; a few
// pages add rows of their own around their table.
#include <QList>
#include <QString>

#include "ide/options/optionswidget.h"

class QTreeWidget;
class QTreeWidgetItem;

// One step of a page's table.
struct PageStep {
    enum Kind { Title, Columns, Rows, Tight, End, Key, DirectoryPath, RadioSideBySide, Finish };
    Kind kind;
    const char* text = nullptr;  // the heading, or the setting's key
    int n = 0;                   // columns or rows
    bool flag = false;           // the spacer column of a column section
};

// A page made from a table of steps.
class TablePage : public OptionsWidget {
    Q_OBJECT
public:
    template <std::size_t N>
    TablePage(QWidget* parent, const char* name, const PageStep (&table)[N]) : TablePage(parent, name, table, N)
    {
    }
    TablePage(QWidget* parent, const char* name, const PageStep* steps, std::size_t count);
    void initialize() override { run(steps, count); }

protected:
    void run(const PageStep* table, std::size_t n);

private:
    const PageStep* steps;
    std::size_t count;
};

#define KV_OPTION_PAGE(Class)                  \
    class Class : public TablePage {           \
        Q_OBJECT                               \
    public:                                    \
        explicit Class(QWidget* parent);       \
    };

KV_OPTION_PAGE(EnvironmentMoreOptions)
KV_OPTION_PAGE(EnvironmentProjectOptions)
KV_OPTION_PAGE(EnvironmentPrintingOptions)
KV_OPTION_PAGE(EditorGeneralOptions)
KV_OPTION_PAGE(EditorMoreOptions)
KV_OPTION_PAGE(EditorEvenMoreOptions)
KV_OPTION_PAGE(EnvironmentSymbolBrowserOptions)
KV_OPTION_PAGE(DebuggerGeneralOptions)
KV_OPTION_PAGE(DebuggerDataOptions)
KV_OPTION_PAGE(SourceControlGeneralOptions)
KV_OPTION_PAGE(SourceControlSourceOffSiteOptions)
KV_OPTION_PAGE(SourceControlCVSOptions)
KV_OPTION_PAGE(TerminalEmulatorGeneralOptions)
#undef KV_OPTION_PAGE

// "Environment/Appearance": the menu sizes with their "Clear List" buttons, then its table.
class EnvironmentGeneralOptions : public TablePage {
    Q_OBJECT
public:
    explicit EnvironmentGeneralOptions(QWidget* parent);
    void initialize() override;

private:
    // A row "label [spin box] items [Clear List]"; the button fires the named action at once.
    void addMenuRow(const QString& label, const QString& key, const char* clearAction);
};

// "Environment/Workspaces": the windows and tool bars each workspace shows, as check items.
class EnvironmentWorkspaceOptions : public OptionsWidget {
    Q_OBJECT
public:
    explicit EnvironmentWorkspaceOptions(QWidget* parent);
    void initialize() override;
    QTreeWidget* workspaceList() const { return list; }

private:
    QTreeWidget* list = nullptr;
};

// Fills one workspace's item of a workspace tree: its folders "Docking Windows" and "Toolbars", open
// (and the workspace item selected and current) when `code` is the current workspace, and a check
// item per window of the workspace's visibility map, in the map's order: a tool bar under
// "Toolbars", any other window under "Docking Windows", ticked when its option is "Show". The check
// items made, in order.
class PropertyAcceptorInterface;
class QTreeWidget;
class QTreeWidgetItem;
QList<PropertyAcceptorInterface*> fillWorkspaceItem(QTreeWidgetItem* workspace, int code, int current);
// The three workspaces, "Normal", "Debug" and "Full Screen", each filled as above.
QList<PropertyAcceptorInterface*> fillWorkspaceTree(QTreeWidget* list, int current);

// "Debugging/Target", of the product layer: the target definition file, then its table.
class TargetGeneralOptions : public TablePage {
    Q_OBJECT
public:
    explicit TargetGeneralOptions(QWidget* parent);
    void initialize() override;
};
