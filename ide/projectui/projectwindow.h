#pragma once
// The "Project Explorer" dock window: a tool bar above the tree of the open solution (projectitem.h),
// with build results (sizes, output files, header dependencies) and source-control state. It keeps
// the active project (the target of the active-project build and add-file commands), publishes the
// selected node's properties to the Properties window, decides which project and edit commands are
// enabled, records its structural edits for undo and redo, and keeps which nodes are open in the
// session file ("Project").
//
// Edits go through the project system, which keeps its project index in step; every add, remove
// and rename is recorded, and a new edit drops what could have been redone. Items taken out of the
// tree are kept, with their elements, until the solution is closed.
//
// One window exists for the life of the program (instance()); the main window creates it, reaches
// it for the active project and forwards the build's groups to beginBuild, setOutputFiles and
// endBuild (projectwindowbuilder.h). It reaches its neighbours through projectuihost.h.
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "ide/frame/base/sessionobject.h"
#include "ide/options/propertylistview.h"
#include "ide/scc/core/statuswalk.h"

class DropdownAction;
class PropertyClass;
class PropertyListViewItem;
class ProjectElement;
class ProjectItem;
class ProjectListView;
class QAction;
class QMenu;
class QToolBar;
class QTreeWidgetItem;
class VarnelAction;
class VarnelPopupMenu;

// One entry of the undo and redo stacks.
struct ProjectEditRecord {
    enum Operation { Remove = 0, Add = 1, Rename = 2 };
    ProjectItem* parent;  // add and remove: where it happened; rename: the renamed item
    ProjectItem* item;    // add and remove: the item with its subtree
    QString name;         // rename: the name to put back next
    int operation;
};

class ProjectWindow;

// The operations the explorer offers on a property in the Properties window and the options dialog.
class ProjectPropertyOperations : public PropertyOperations {
public:
    explicit ProjectPropertyOperations(ProjectWindow* window) : window(window) {}
    QStringList entries(PropertyValue* value) override;
    void perform(PropertyValue* value, const QString& entry) override;

private:
    ProjectWindow* window;
};

class ProjectWindow : public QWidget, public SessionObject {
    Q_OBJECT
    Q_PROPERTY(bool canCut READ canCut)
    Q_PROPERTY(bool canCopy READ canCopy)
    Q_PROPERTY(bool canPaste READ canPaste)
    Q_PROPERTY(bool canRename READ canRename)
    Q_PROPERTY(bool canDelete READ canDelete)
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)
public:
    explicit ProjectWindow(QWidget* parent);
    ~ProjectWindow() override;

    // The program's explorer, or null.
    static ProjectWindow* instance();

    ProjectListView* listView() const { return list; }
    QToolBar* toolBar() const { return bar; }
    ProjectItem* currentItem() const;
    ProjectElement* currentElement() const;
    ProjectItem* activeProjectItem() const { return activeItem; }
    ProjectElement* activeProjectElement() const;
    QString activeProjectName() const;
    QString propertiesConfigurationName() const { return propertiesConfiguration; }

    bool loadSolution(const QString& path);
    void closeSolution();
    void addElementTree(ProjectElement* element);
    // After the New Project dialog made a project element (already under its parent).
    ProjectItem* addProjectElement(ProjectElement* element);
    // Null when the user declines adding a file the project already holds.
    ProjectItem* addFileItem(ProjectItem* item, const QString& path);
    ProjectItem* addFolderItem(ProjectItem* item, const QString& name, const QString& filter);
    // Takes back a file just added (its file could not be written): the element leaves the solution
    // and its add record goes, so no undo step names it.
    void withdrawAddedItem(ProjectItem* item);
    ProjectItem* findItem(ProjectElement* element) const;

    void clearBuildInformation(ProjectElement* element);
    void updateBuildInformation(ProjectElement* element);
    // The "Output Files" child of the element's item, or null.
    virtual ProjectItem* outputFilesItem(ProjectElement* element) const;
    // The item's property list in the configuration (null for an "Output Files" folder); the caller
    // owns it.
    PropertyValueList* itemProperties(ProjectItem* item, const QString& configuration);
    void updateSourceControlStatus(ProjectItem* item, bool recursive, bool skipFiles);

    // The context menu of the item, not shown (the caller owns it; commandTable() must exist).
    VarnelPopupMenu* makeContextMenu(ProjectItem* item);
    // A product layer adds its entries; the menu further entries go into.
    virtual QMenu* extendContextMenu(QMenu* menu, ProjectItem* item, const QString& configuration);

    const QList<ProjectEditRecord>& undoRecords() const { return undoStack; }
    const QList<ProjectEditRecord>& redoRecords() const { return redoStack; }
    ProjectElement* clipboard() const { return clipboardElement; }
    // The files listed under an element's "Output Files" besides its main output.
    static QMap<ProjectElement*, QStringList>& outputFilesByElement();

    // SessionObject
    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(QDomDocument& document, QDomElement& element) override;

    // The explorer as source control sees it.
    SourceControlExplorer* sourceControlExplorer() { return &sccExplorer; }

public Q_SLOTS:
    ProjectItem* selectNode(ProjectElement* element);
    ProjectItem* findNode(ProjectElement* element, QTreeWidgetItem* start) const;
    bool newFolderAvailable() const;
    bool newClassAvailable() const;
    bool newPackageAvailable() const;
    bool canUndo() const;
    bool canRedo() const;
    bool canCut() const;
    bool canCopy() const;
    bool canPaste() const;
    bool canRename() const;
    bool canDelete() const;
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void rename();
    void del();
    void remove();
    void removeSelectedItem();
    void runScript();
    void viewJavadoc();
    void setSortIndicatorDisplay(bool on);
    void setSizeDisplay(bool on);
    void setOutputFilesDisplay(bool on);
    void setDependenciesDisplay(bool on);
    void beginBuild(ProjectElement* element);
    void endBuild(ProjectElement* element);
    void setOutputFiles(ProjectElement* element, const QStringList& files);
    void addToFavorites();
    void setActiveProject();
    void setActiveProject(const QString& name);
    void setActiveProject(ProjectElement* element);
    void activeConfigurationChanged(const QString& name);
    void refresh();
    ProjectItem* getTopProjectItem() const;
    void importSolution();
    void refreshSourceControlStatus();

Q_SIGNALS:
    void message(const QString& text);
    void warning(const QString& text);
    void activeProjectChanged(ProjectElement* element);

public Q_SLOTS:
    // The commands of the context menus and the tool bar.
    void excludeFromBuild(bool on);
    void newFolderClicked();
    void moveTopClicked();
    void moveBottomClicked();
    void moveUpClicked();
    void moveDownClicked();
    void open();
    void doubleClick();
    void disassemble();
    void preprocess();
    void edit();
    void run();
    void openAsText();
    void openAsBinary();
    void openAsHTML();
    void openInWebBrowser();
    void openInExplorer();
    void importDirectory();
    void showBuildInformation();
    void copyFileLocally();
    virtual void currentChanged(QTreeWidgetItem* item);
    virtual void contextMenuRequested(QTreeWidgetItem* item, const QPoint& point, int column);
    void itemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    void valueChanged(PropertyListViewItem* row);
    void editProjectFileAsText();
    void saveProjectFileAs();
    void settingChanged(const QString& key);

protected:
    // The menu the last context menu showed (for tests), while it is open.
    QPointer<QMenu> shownMenu;

private:
    friend class ProjectPropertyOperations;

    void buildActions();
    void applyFont();
    // Items for the element and its following siblings, each with its subtree; the last one made.
    ProjectItem* addElementItems(ProjectElement* element, ProjectItem* parent);
    // The item of one element (after the parent's last child) with its subtree.
    ProjectItem* addElementItem(ProjectElement* element, ProjectItem* parent);
    // A new item of an element, entered into the index of items.
    ProjectItem* makeItem(ProjectItem* parent, QTreeWidgetItem* after, ProjectElement* element);
    void setActiveItem(ProjectItem* item);
    // The active item when it is still in the tree; else the first project (for an edit that took
    // it away).
    void keepActiveItem();
    void pushRecord(const ProjectEditRecord& record);
    void replay(QList<ProjectEditRecord>& from, QList<ProjectEditRecord>& to, bool undoing);
    void takeOut(ProjectItem* parent, ProjectItem* item);
    void putBack(ProjectItem* parent, ProjectItem* item);
    void publishProperties(ProjectItem* item, bool replace);
    void reportLoadError(const class SolutionLoadError& e);
    void importDirectoryTree(ProjectElement* folderParent, const QString& directory, int depth);
    QString activeConfiguration() const;
    QString disassemblyTarget() const;
    QString fileOfItem(const ProjectItem* item) const;
    void fillContextMenu(VarnelPopupMenu* menu, ProjectItem* item);
    void addSourceControlMenu(QMenu* menu);
    void addBatchMenu(QMenu* menu);
    void buildInformationFor(ProjectElement* element, bool clear);
    void endBuildOf(ProjectElement* element);

    QToolBar* bar = nullptr;
    ProjectListView* list = nullptr;
    QAction* openText = nullptr;
    QAction* openBinary = nullptr;
    QAction* openHtml = nullptr;
    QAction* openBrowser = nullptr;
    QAction* excludeAction = nullptr;
    QAction* importDirectoryAction = nullptr;
    QAction* buildInformationAction = nullptr;
    QAction* importAction = nullptr;
    QAction* saveSolutionAsAction = nullptr;
    ProjectItem* activeItem = nullptr;
    DropdownAction* buildDropdown = nullptr;
    DropdownAction* optionsDropdown = nullptr;
    VarnelPopupMenu* buildPopup = nullptr;
    VarnelPopupMenu* optionsPopup = nullptr;
    VarnelAction* sortIndicatorToggle = nullptr;
    VarnelAction* sizesToggle = nullptr;
    VarnelAction* outputFilesToggle = nullptr;
    VarnelAction* dependenciesToggle = nullptr;
    PropertyClass* configurationsDefinition = nullptr;
    QString propertiesConfiguration = QStringLiteral("Common");
    ProjectPropertyOperations operations{this};
    QList<ProjectEditRecord> undoStack;
    QList<ProjectEditRecord> redoStack;
    QList<ProjectItem*> removedItems;
    // The item of each element (items of elements are deleted only with the solution).
    QHash<ProjectElement*, ProjectItem*> itemIndex;
    ProjectElement* clipboardElement = nullptr;

    class SccExplorer : public SourceControlExplorer {
    public:
        explicit SccExplorer(ProjectWindow* window) : window(window) {}
        SourceControlItem* currentItem() override;
        void updateSourceControlStatus(SourceControlItem* item, bool recursive, bool projectsOnly) override;

    private:
        ProjectWindow* window;
    } sccExplorer{this};
};
