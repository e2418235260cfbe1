#include "ide/product/kelvaneprojectwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <memory>

#include "buildsystem/standardbuildsystem.h"
#include "core/qt/path.h"
#include "core/widgets/messagebox.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/varnelaction.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuiicons.h"
#include "project/buildproperties.h"
#include "project/memorymap.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"
#include "project/propertygroups.h"

namespace {

const QString kTargetGroup = QStringLiteral("Target");
const QString kCommon = QStringLiteral("Common");
const QString kSystemFiles = QStringLiteral("System Files");

// The "Target" group of the project's property-group file, which is made current; null when the
// file has none.
PropertyGroupDefinition* targetGroup(ProjectElement* project, const QString& configuration)
{
    PropertyGroupTable* groups = PropertyGroupTable::instance();
    ProjectSystem* projects = ProjectSystem::instance();
    if (!groups || !projects || !project)
        return nullptr;
    const QString file =
        projects->expandedPropertyValue(project, buildProperty(BuildProperty::property_groups_file_path), configuration);
    if (file.isEmpty())
        return nullptr;
    groups->load(file);
    return groups->groupValue(kTargetGroup);
}

VarnelAction* makeAction(QObject* parent, const char* name, const QString& toolText, const QString& menuText,
                         const QString& statusTip, const QString& whatsThis, const QIcon& icon)
{
    auto* a = new VarnelAction(toolText, icon, menuText, QKeySequence(), parent, name);
    a->setStatusTip(statusTip);
    a->setWhatsThis(whatsThis);
    return a;
}

// A relative import means the directory of the file that names it: in a copy elsewhere it must name
// the original's directory, or the copy would import nothing.
void anchorImports(MemoryMap& document, const QString& sourceDirectory)
{
    MemoryMapElement* top = document.root();
    if (!top)
        return;
    for (XMLNode* child = top->firstChild; child; child = child->nextSibling) {
        auto* element = dynamic_cast<MemoryMapElement*>(child);
        if (!element)
            continue;
        MemoryMapElement* import = element->importLink && element->ownsImportLink ? element->importLink
                                   : qstrcmp(element->tagName(), "Import") == 0 ? element
                                                                                : nullptr;
        if (!import)
            continue;
        const QString name = import->text("filename");
        if (!name.isEmpty() && !name.startsWith(QLatin1String("$(")) && QFileInfo(name).isRelative())
            import->setText("filename", QDir::cleanPath(sourceDirectory + u'/' + name));
    }
}

}  // namespace

KelvaneProjectWindow::KelvaneProjectWindow(QWidget* parent) : ProjectWindow(parent)
{
    // The tool bar's buttons keep to the start, however wide the explorer is.
    auto* stretch = new QWidget(toolBar());
    stretch->setObjectName(QStringLiteral("project-tool-bar-stretch"));
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar()->addWidget(stretch);

    viewMemoryMapAction =
        makeAction(this, "ViewMemoryMap", QStringLiteral("View Memory Map"), QStringLiteral("View Memor&y Map"),
                   QStringLiteral("Open the memory map file to be used in the build."),
                   QStringLiteral("<b>Open Memory Map</b><p>Open the memory map file to be used in the build."),
                   QIcon(projectui_icons::memoryMapDocument()));
    connect(viewMemoryMapAction, &VarnelAction::activated, this, &KelvaneProjectWindow::viewMemoryMap);
    importMemoryMapAction =
        makeAction(this, "ImportMemoryMap", QStringLiteral("Import Memory Map"), QStringLiteral("Import Memor&y Map"),
                   QStringLiteral("Import the memory map file into the project."),
                   QStringLiteral("<b>Import Memory Map</b><p>Import the memory map file into the project."), QIcon());
    connect(importMemoryMapAction, &VarnelAction::activated, this, &KelvaneProjectWindow::importMemoryMap);

    processorMenu = new VarnelPopupMenu(this, "TargetProcessorMenu");
    processorMenu->setTitle(QStringLiteral("Target Processor"));
    connect(processorMenu, &QMenu::aboutToShow, this, &KelvaneProjectWindow::targetProcessorMenuAboutToShow);

    viewSectionPlacementAction = makeAction(
        this, "ViewSectionPlacement", QStringLiteral("View Section Placement"), QStringLiteral("View Section Placement"),
        QStringLiteral("Open the section placement file to be used in the build."),
        QStringLiteral("<b>Open Section Placement</b><p>Open the section placement file to be used in the build."),
        QIcon(projectui_icons::loadedSection()));
    connect(viewSectionPlacementAction, &VarnelAction::activated, this, &KelvaneProjectWindow::viewSectionPlacement);
    importSectionPlacementAction = makeAction(
        this, "ImportSectionPlacement", QStringLiteral("Import Section Placement"),
        QStringLiteral("Import Section Placement"), QStringLiteral("Import the section placement file into the project."),
        QStringLiteral("<b>Import Section Placement</b><p>Import the section placement file into the project."), QIcon());
    connect(importSectionPlacementAction, &VarnelAction::activated, this, &KelvaneProjectWindow::importSectionPlacement);
}

KelvaneProjectWindow::~KelvaneProjectWindow() = default;

VarnelAction* KelvaneProjectWindow::action(const char* name) const
{
    for (VarnelAction* a : {viewMemoryMapAction, importMemoryMapAction, viewSectionPlacementAction,
                            importSectionPlacementAction})
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

QMenu* KelvaneProjectWindow::extendContextMenu(QMenu* menu, ProjectItem* item, const QString& configuration)
{
    if (!item || item->kind() != ProjectItem::ProjectKind || !item->element())
        return menu;
    ProjectElement* project = item->element();
    const QString type = ProjectSystem::projectType(project);
    const bool executable = type == QLatin1String("Executable");
    if (!executable && type != QLatin1String("Externally Built Executable"))
        return menu;
    PropertyGroupDefinition* group = targetGroup(project, configuration);
    if (!group)
        return menu;

    StandardBuildSystem* builds = StandardBuildSystem::instance();
    auto offer = [&](const QString& fileType, VarnelAction* view, VarnelAction* import, QString& path,
                     bool (StandardBuildSystem::*resolve)(ProjectElement*, const QString&, QString&)) {
        path.clear();
        if (builds && builds->firstFileOfType(project, configuration, fileType))
            return;
        QString resolved;
        const bool found = builds && (builds->*resolve)(project, configuration, resolved);
        if (found)
            path = resolved;
        view->setEnabled(found);
        import->setEnabled(found);
        menu->addAction(view);
        menu->addAction(import);
        menu->addSeparator();
    };
    offer(QStringLiteral("Memory Map"), viewMemoryMapAction, importMemoryMapAction, memoryMap,
          &StandardBuildSystem::needsMemoryMap);
    if (executable)
        offer(QStringLiteral("Section Placement"), viewSectionPlacementAction, importSectionPlacementAction,
              sectionPlacement, &StandardBuildSystem::sectionPlacementFile);
    else
        sectionPlacement.clear();
    menu->addMenu(processorMenu);

    processorConfiguration = ProjectSystem::definingConfiguration(project, group, configuration);
    if (processorConfiguration.isEmpty())
        processorConfiguration = kCommon;
    contextItem = item;
    return menu;
}

ProjectElement* KelvaneProjectWindow::contextProject() const
{
    // The item may have left the tree since its menu was built: only an item the tree still holds
    // is looked at.
    for (QTreeWidgetItemIterator it(listView()); *it; ++it)
        if (*it == contextItem)
            return contextItem->element();
    return nullptr;
}

void KelvaneProjectWindow::viewMemoryMap()
{
    if (MainWindowServices* main = mainWindowServices(); main && !memoryMap.isEmpty())
        main->openFile(Path(memoryMap), true, Edit::Editable);
}

void KelvaneProjectWindow::viewSectionPlacement()
{
    if (MainWindowServices* main = mainWindowServices(); main && !sectionPlacement.isEmpty())
        main->openFile(Path(sectionPlacement), true, Edit::Editable);
}

void KelvaneProjectWindow::importMemoryMap() { importFile(memoryMap); }

void KelvaneProjectWindow::importSectionPlacement() { importFile(sectionPlacement); }

bool KelvaneProjectWindow::importFile(const QString& path)
{
    ProjectElement* project = contextProject();
    if (!project || path.isEmpty())
        return false;
    const QString destination = ProjectSystem::projectDirectory(project) + u'/' + QFileInfo(path).fileName();
    // The question belongs to the main window, wherever the explorer is docked or floating.
    auto* main = dynamic_cast<QWidget*>(mainWindowServices());
    QWidget* parent = main ? main->window() : window();
    if (QFileInfo::exists(destination)) {
        const QString question = QStringLiteral("The file \"") + destination + QStringLiteral("\" already exists.\n") +
                                 QStringLiteral("Do you want to overwrite \"") + destination + QStringLiteral("\"?");
        if (VarnelMessageBox::warning(parent, QStringLiteral("Warning"), question, VarnelMessageBox::Yes,
                                      int(VarnelMessageBox::No) | int(VarnelMessageBox::Default) |
                                          int(VarnelMessageBox::Escape)) != VarnelMessageBox::Yes)
            return false;
    }
    // Read whole before anything is written: importing a file onto itself rewrites it from memory.
    MemoryMap document;
    const bool read = document.open(path, QString());
    if (read)
        anchorImports(document, QFileInfo(path).absolutePath());
    if (!read || !document.save(destination)) {
        showMessageBox(parent, QMessageBox::Critical, QStringLiteral("Import Failed"),
                       QStringLiteral("Cannot import \"") + path + QStringLiteral("\": ") + document.errorMessage());
        return false;
    }

    ProjectItem* projectItem = findItem(project);
    if (!projectItem)
        return false;
    ProjectItem* folder = nullptr;
    for (int i = 0; i < projectItem->childCount() && !folder; ++i) {
        auto* child = static_cast<ProjectItem*>(projectItem->child(i));
        if (child->kind() == ProjectItem::FolderKind && child->name() == kSystemFiles)
            folder = child;
    }
    if (!folder)
        folder = addFolderItem(projectItem, kSystemFiles, QString());
    return folder && addFileItem(folder, destination);
}

void KelvaneProjectWindow::targetProcessorMenuAboutToShow()
{
    processorMenu->clear();
    ProjectElement* project = contextProject();
    PropertyGroupDefinition* group = project ? targetGroup(project, processorConfiguration) : nullptr;
    if (!group)
        return;
    std::unique_ptr<PropertyValueGroupValue> value(
        PropertyGroupTable::instance()->newGroupValue(project, processorConfiguration, kTargetGroup));
    const QString current = value ? value->valueText() : QString();
    const QStringList names = PropertyGroupTable::entryNames(group->group());
    for (int i = 0; i < names.size(); ++i) {
        QAction* a = processorMenu->addAction(names.at(i));
        a->setData(i);
        a->setCheckable(true);
        a->setChecked(names.at(i) == current);
        connect(a, &QAction::triggered, this, [this, i] { targetProcessorChanged(i); });
    }
}

void KelvaneProjectWindow::targetProcessorChanged(int index)
{
    ProjectElement* project = contextProject();
    PropertyGroupDefinition* group = project ? targetGroup(project, processorConfiguration) : nullptr;
    if (!group)
        return;
    const QStringList names = PropertyGroupTable::entryNames(group->group());
    if (index < 0 || index >= names.size())
        return;
    std::unique_ptr<PropertyValueGroupValue> value(
        PropertyGroupTable::instance()->newGroupValue(project, processorConfiguration, kTargetGroup));
    if (value)
        value->setValueText(names.at(index));
    if (currentItem() == contextItem)
        currentChanged(contextItem);  // the Properties window shows the new values
}
