#pragma once
// The product's Project Explorer: the explorer with the commands of an executable project of the
// MSP430 tool chain in its context menu. Over a project of type "Executable" or "Externally Built
// Executable" whose property-group file has a "Target" group it offers to view or import the memory
// map and (executables only) the section placement that the build uses, unless the project holds such
// a file of its own, and to choose the project's target processor from the "Target" group.
//
// The product's main window creates it in place of the plain explorer; it is then the program's
// explorer (ProjectWindow::instance()).
#include <QString>

#include "ide/projectui/projectwindow.h"

class VarnelAction;
class VarnelPopupMenu;

class KelvaneProjectWindow : public ProjectWindow {
    Q_OBJECT
public:
    explicit KelvaneProjectWindow(QWidget* parent);
    ~KelvaneProjectWindow() override;

    QMenu* extendContextMenu(QMenu* menu, ProjectItem* item, const QString& configuration) override;

    // The common step of both imports: the file goes into the context project's directory (asking
    // before it replaces a file there) and into the project's "System Files" folder. False when
    // nothing was imported.
    bool importFile(const QString& path);

    // What the last context menu was built for.
    QString memoryMapPath() const { return memoryMap; }
    QString sectionPlacementPath() const { return sectionPlacement; }
    QString processorConfigurationName() const { return processorConfiguration; }
    ProjectItem* contextProjectItem() const { return contextItem; }
    VarnelAction* action(const char* name) const;
    VarnelPopupMenu* targetProcessorMenu() const { return processorMenu; }

public Q_SLOTS:
    void viewMemoryMap();
    void importMemoryMap();
    void targetProcessorMenuAboutToShow();
    void targetProcessorChanged(int index);
    void viewSectionPlacement();
    void importSectionPlacement();

private:
    // The context project's element, or null once its item left the tree.
    ProjectElement* contextProject() const;

    QString memoryMap;
    QString sectionPlacement;
    QString processorConfiguration;
    ProjectItem* contextItem = nullptr;  // used only once found in the tree (contextProject)
    VarnelAction* viewMemoryMapAction = nullptr;
    VarnelAction* importMemoryMapAction = nullptr;
    VarnelAction* viewSectionPlacementAction = nullptr;
    VarnelAction* importSectionPlacementAction = nullptr;
    VarnelPopupMenu* processorMenu = nullptr;
};
