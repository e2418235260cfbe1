#pragma once
// The main window as the Project Explorer, the project dialogs, the memory-map editor and the package
// commands reach it (ide/projectui/projectuihost.h): its configuration combo, state, file types and
// commands; the Properties window's named sets; the current Watch and Memory windows; and the build
// information of a node. Installed as each of those neighbours while it lives.
#include <QHash>
#include <QPointer>

#include "ide/projectui/projectuihost.h"

class PropertiesWindow;
class VarnelWindow;

class MainProjectHost : public ProjectUiHost, public PropertiesPane, public DebugWindows, public BuildInformation {
public:
    explicit MainProjectHost(VarnelWindow* window);
    ~MainProjectHost() override;
    MainProjectHost(const MainProjectHost&) = delete;
    MainProjectHost& operator=(const MainProjectHost&) = delete;

    // ---- ProjectUiHost
    QString buildConfiguration() const override;
    bool holdsBuildCommands() const override;
    void refreshDebugState() override;
    void updateDebugActions() override;
    void updateSourceControlActions() override;
    void invalidateSourceControlStatus() override;
    FileType* fileType(const QString& path) override;
    std::unique_ptr<ObjectFileInterface> objectFileInterface(const QString& path) override;
    bool editFile(const QString& path, bool addToRecentFiles) override;
    void runFile(const QString& path) override;
    void showURL(const QString& address) override;
    void addFavorite(const QString& title, const QString& path) override;
    void buildActiveProject() override;
    bool saveSolution() override;
    bool canExit(const QString& verb) override;
    void setCurrentProject(const QString& solutionFile) override;
    bool loadSolution(const QString& path) override;
    void viewPackages() override;

    // ---- PropertiesPane: the Properties window's sets. The window deletes only temporary lists, so
    // the lists given with ownership are kept here and deleted once the window has let them go.
    void addPropertySet(const QString& name, QObject* owner, const QString& title, PropertyValueList* list,
                        bool showNow, bool ownsList, PropertyOperations* operations) override;
    void updatePropertySet(const QString& name, PropertyValueList* list, PropertyOperations* operations) override;
    void removePropertySet(const QString& name) override;
    void showPropertySet(const QString& name) override;
    QWidget* window() override;

    // ---- DebugWindows: the current Watch window (Watch 1 after start-up) and the current Memory
    // window (Memory 1 until another one updated), each brought forward.
    void addWatch(const QString& name, const QString& expression) override;
    void showMemory(quint32 address, quint32 size) override;

    // ---- BuildInformation
    void show(QWidget* parent, ProjectElement* node, const QString& configuration) override;

private:
    PropertiesWindow* properties() const;
    // Keeps the list as the set's own (null: none), deleting the one it replaces.
    void own(const QString& name, PropertyValueList* list);

    VarnelWindow* main;
    QHash<QString, PropertyValueList*> ownedLists;
    QString reshow;  // the set removed while it was shown
};
