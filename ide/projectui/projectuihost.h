#pragma once
// What the Project Explorer, the project dialogs, the memory-map editor and the package commands ask
// of the windows around them, beyond the main window's services of the frame (mainwindowservices.h):
// each neighbour is a small interface here that it implements and installs, and that tests and the
// shots program stand in for (ide/projectui/testsupport).
//  - ProjectUiHost: the main window's build configuration and busy state, its file types, its commands
//    (save, open, run, favourites, build) and what follows a change of the tree.
//  - PropertiesPane: the Properties window's named property sets.
//  - BuildInformation: the build properties dialog of a node.
//  - DebugWindows: the Watch and Memory windows the memory-map editor feeds.
//  - DesktopOpener: the desktop's file manager.
#include <QList>
#include <QPixmap>
#include <QString>

#include <memory>

class FileType;
class ObjectFileInterface;
class ProjectElement;
class PropertyOperations;
class PropertyValueList;
class QObject;
class QWidget;

class ProjectUiHost {
public:
    virtual ~ProjectUiHost() = default;

    // The text of the build-configuration box: the active configuration.
    virtual QString buildConfiguration() const = 0;
    // While a build runs or a solution loads the main window holds the build commands off.
    virtual bool holdsBuildCommands() const = 0;
    // The main window's commands re-applied for its state (the build actions follow the active project).
    virtual void refreshDebugState() = 0;
    virtual void updateDebugActions() = 0;
    virtual void updateSourceControlActions() = 0;
    // The Source Control Status window reads its list again.
    virtual void invalidateSourceControlStatus() = 0;

    // The file type the main window registers for the path, or null.
    virtual FileType* fileType(const QString& path) = 0;
    // A reader of the sizes of an object file or executable; null for other files.
    virtual std::unique_ptr<ObjectFileInterface> objectFileInterface(const QString& path) = 0;

    virtual bool editFile(const QString& path, bool addToRecentFiles) = 0;
    virtual void runFile(const QString& path) = 0;
    virtual void showURL(const QString& address) = 0;
    virtual void addFavorite(const QString& title, const QString& path) = 0;
    virtual void buildActiveProject() = 0;
    // Saves the open solution; true on success.
    virtual bool saveSolution() = 0;
    // Refuses (after telling the user) while a build, a script or a debug session runs or when the
    // user cancels saving; otherwise closes the documents and the solution and answers true.
    virtual bool canExit(const QString& verb) = 0;
    // A new solution file becomes the start-up solution and its directory the projects directory.
    virtual void setCurrentProject(const QString& solutionFile) = 0;
    // Loads a solution into the explorer, closing the open one first.
    virtual bool loadSolution(const QString& path) = 0;
    // The "Installed Packages" page in the help view.
    virtual void viewPackages() = 0;
};

class PropertiesPane {
public:
    virtual ~PropertiesPane() = default;
    // Registers or replaces the set of that name and shows it when asked. While the set is shown the
    // pane calls the owner's slot valueChanged(PropertyListViewItem*) after each edit. With
    // `ownsList` the pane deletes the list when it is replaced or removed.
    virtual void addPropertySet(const QString& name, QObject* owner, const QString& title, PropertyValueList* list,
                                bool showNow, bool ownsList, PropertyOperations* operations) = 0;
    virtual void updatePropertySet(const QString& name, PropertyValueList* list, PropertyOperations* operations) = 0;
    virtual void removePropertySet(const QString& name) = 0;
    virtual void showPropertySet(const QString& name) = 0;
    // The pane's window, for the main window to bring forward.
    virtual QWidget* window() = 0;
};

class BuildInformation {
public:
    virtual ~BuildInformation() = default;
    // The modal dialog listing the build steps of the node (the whole solution for none).
    virtual void show(QWidget* parent, ProjectElement* node, const QString& configuration) = 0;
};

class DebugWindows {
public:
    virtual ~DebugWindows() = default;
    // A watch without a source position, in the current Watch window.
    virtual void addWatch(const QString& name, const QString& expression) = 0;
    // The current Memory window shows the range (and is brought forward).
    virtual void showMemory(quint32 address, quint32 size) = 0;
};

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // Shows the directory in the desktop's file manager; false when nothing could open it.
    virtual bool openDirectory(const QString& directory) = 0;
};

// The program's neighbours, set by the main window (null: none). The desktop opener defaults to the
// desktop's own (QDesktopServices).
void setProjectUiHost(ProjectUiHost* host);
ProjectUiHost* projectUiHost();
void setPropertiesPane(PropertiesPane* pane);
PropertiesPane* propertiesPane();
void setBuildInformation(BuildInformation* dialogs);
BuildInformation* buildInformation();
void setDebugWindows(DebugWindows* windows);
DebugWindows* debugWindows();
void setDesktopOpener(DesktopOpener* opener);
DesktopOpener* desktopOpener();
