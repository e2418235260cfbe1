// The main window's side of the open solution: it owns the project and build systems, makes the
// Project Explorer with the host it reaches the main window through, keeps the active-project and
// configuration combos in step with the explorer, opens the solution (from the Open Solution dialog,
// the recent projects, start-up, a document or a link) with the session file beside it, saves and
// closes both, and runs the explorer's dialogs for the project commands and the support packages.
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>

#include <functional>
#include <memory>

#include "buildsystem/buildsystem.h"
#include "core/base/hexception.h"
#include "core/qt/identity.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/app/debugsession.h"
#include "ide/app/documentmanager.h"
#include "ide/app/productsystems.h"
#include "ide/app/projecthost.h"
#include "ide/app/recentlist.h"
#include "ide/app/varnelapplication.h"
#include "ide/app/varnelwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/watchwindow.h"
#include "ide/app/helpbrowser.h"
#include "ide/help/helpview.h"
#include "ide/options/filedialog.h"
#include "ide/projectui/configurationsdialog.h"
#include "ide/projectui/newfiledialog.h"
#include "ide/projectui/newprojectdialog.h"
#include "ide/projectui/packagecommands.h"
#include "ide/projectui/projectdependenciesdialog.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectoptionsdialog.h"
#include "ide/projectui/projectuiicons.h"
#include "ide/projectui/projectwindow.h"
#include "ide/scc/core/sourcecontrol.h"
#include "ide/scc/scshowstatuswindow.h"
#include "objformat/services/kvax_loadfile.h"
#include "project/solutionerrors.h"
#include "project/standardprojectsystem.h"
#include "script/scriptsystem.h"

namespace {


}  // namespace

void VarnelWindow::createProjectSystems(ProductSystems& product)
{
    projects = product.createProjectSystem();
    ProjectSystem::setInstance(projects.get());
    builds = product.createBuildSystem();
    projectHost = std::make_unique<MainProjectHost>(this);
}

QWidget* VarnelWindow::createProjectWindow()
{
    explorer = new ProjectWindow(this);
    return explorer;
}

ProjectWindow* VarnelWindow::projectWindow() const { return explorer; }

void VarnelWindow::setProjectWindow(ProjectWindow* window) { explorer = window; }

ProjectElement* VarnelWindow::activeProjectElement() { return explorer ? explorer->activeProjectElement() : nullptr; }

QString VarnelWindow::activeProject() const { return projectCombo->currentText(); }

void VarnelWindow::setActiveProject(const QString& name)
{
    if (explorer)
        explorer->setActiveProject(name);
}

void VarnelWindow::setBuildConfiguration(const QString& configuration)
{
    const QString before = configurationCombo->currentText();
    const QStringList names = activeConfigurationNames();
    configurationCombo->clear();
    configurationCombo->addItems(names);
    if (names.isEmpty())
        return;
    configurationCombo->setCurrentIndex(std::max(0, int(names.indexOf(configuration))));
    const QString now = configurationCombo->currentText();
    if (explorer)
        explorer->activeConfigurationChanged(now);
    if (now != before) {
        // Whether the active project is an executable may change with the configuration.
        updateDebugActions();
        Q_EMIT buildConfigurationChanged(now);
    }
}

void VarnelWindow::activeProjectChanged(ProjectElement* project)
{
    projectCombo->clear();
    projectCombo->addItems(solutionProjectNames());
    const QString name = project && explorer ? explorer->activeProjectName() : QString();
    projectCombo->setCurrentIndex(projectCombo->findText(name));
    // The configuration stays when the new project has it.
    setBuildConfiguration(configurationCombo->currentText());
    for (VarnelAction* a : {table->BuildBuildProject, table->BuildRebuildProject, table->BuildCleanProject,
                            table->BuildBatchBuildProject, table->BuildBatchRebuildProject, table->BuildBatchCleanProject,
                            table->ExportBatchBuildProject})
        a->setMenuTextArgument(name);
    // The start commands follow the active project.
    updateDebugActions();
    updateGUI();
}

namespace {

// One entry a name, the first nine numbered, the current one checked; one disabled line for none.
void fillChoiceMenu(QMenu* menu, const QStringList& names, const QString& current, const QString& none,
                    const std::function<void(int)>& chosen)
{
    menu->clear();
    if (names.isEmpty()) {
        menu->addAction(none)->setEnabled(false);
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        QAction* entry = menu->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(names.at(i)) : names.at(i));
        entry->setCheckable(true);
        entry->setChecked(names.at(i) == current);
        QObject::connect(entry, &QAction::triggered, menu, [chosen, i] { chosen(i); });
    }
}

}  // namespace

QStringList VarnelWindow::solutionProjectNames() const
{
    return projects->root() ? projects->projectNames() : QStringList();
}

QStringList VarnelWindow::activeConfigurationNames()
{
    ProjectElement* project = activeProjectElement();
    return project ? projects->configurationNames(project, false, false) : QStringList();
}

void VarnelWindow::activeProjectMenuAboutToShow()
{
    fillChoiceMenu(activeProjectMenu, solutionProjectNames(), projectCombo->currentText(),
                   QStringLiteral("(No Projects)"), [this](int i) { activeProjectSelected(i); });
}

void VarnelWindow::activeConfigurationMenuAboutToShow()
{
    fillChoiceMenu(buildConfigurationMenu, activeConfigurationNames(), configurationCombo->currentText(),
                   QStringLiteral("(No Configurations)"), [this](int i) { activeConfigurationSelected(i); });
}

void VarnelWindow::activeProjectSelected(int index)
{
    const QStringList names = solutionProjectNames();
    if (index >= 0 && index < names.size())
        setActiveProject(names.at(index));
}

void VarnelWindow::activeConfigurationSelected(int index)
{
    const QStringList names = activeConfigurationNames();
    if (index >= 0 && index < names.size())
        setBuildConfiguration(names.at(index));
}

namespace {

// While a solution loads the window neither refreshes its actions nor repaints, and it holds its
// build and start commands; whatever the outcome, an exception included, it is live again and idle.
class LoadingState {
public:
    explicit LoadingState(VarnelWindow* window) : w(window)
    {
        w->enableDisplay(false);
        w->setUpdatesEnabled(false);
        w->debugSession().setLoadingSolution(true);
        w->refreshDebugState();
    }
    // The solution is in: its session is restored with the commands free again.
    void loaded()
    {
        w->debugSession().setLoadingSolution(false);
        w->refreshDebugState();
    }
    ~LoadingState()
    {
        w->debugSession().setLoadingSolution(false);
        w->setDebugState(ActivityState::Idle);
        w->enableDisplay(true);
        w->setUpdatesEnabled(true);
        w->editorFocused();
        w->updateGUI(nullptr);
    }
    LoadingState(const LoadingState&) = delete;
    LoadingState& operator=(const LoadingState&) = delete;

private:
    VarnelWindow* w;
};

bool providerLoggedIn()
{
    SourceCodeControlSystemInterface* provider = sourceControl();
    return provider && provider->isLoggedIn();
}

}  // namespace

bool VarnelWindow::loadSolution(const QString& path)
{
    // A session that names a solution file among its documents does not open it inside this load.
    if (!explorer || solutionLoading)
        return false;
    if (projects->root() && !closeChecksAgree())
        return false;
    const QScopedValueRollback<bool> nested(solutionLoading, true);
    LoadingState loading(this);
    option(OptionId::openProject)->setValueText(QString());
    if (!explorer->loadSolution(path))
        return false;
    setCurrentProject(path);
    loading.loaded();
    restoreSession(SessionManager::sessionFileName(path));
    if (!explorer->activeProjectItem()) {
        explorer->setActiveProject(QString());
        if (ProjectItem* active = explorer->activeProjectItem())
            active->setExpanded(true);
    }
    if (providerLoggedIn())
        explorer->refreshSourceControlStatus();
    return true;
}

void VarnelWindow::restoreSession(const QString& sessionPath)
{
    // No session file is the usual first opening: the defaults stand without a word.
    if (!QFileInfo::exists(sessionPath))
        return;
    QString reason;
    try {
        if (!sessionRegistry.load(sessionPath))
            reason = QStringLiteral("it cannot be read or is not a session file");
    } catch (const HException& failure) {
        reason = QString::fromStdString(failure.message);
    } catch (const std::exception& failure) {
        reason = QString::fromLocal8Bit(failure.what());
    }
    if (!reason.isEmpty())
        showWarning(QStringLiteral("Session file %1 not restored: %2").arg(sessionPath, reason));
    for (const QString& note : sessionRegistry.notes())
        showWarning(note);
}

void VarnelWindow::closeSolution() { closeChecksAgree(); }

bool VarnelWindow::closeChecksAgree()
{
    // Cancel in the session question ends the close here: no exception leaves a command.
    try {
        return canExit(QStringLiteral("Close"));
    } catch (const VarnelCancelException&) {
        return false;
    }
}

void VarnelWindow::openLastProject()
{
    const QString last = option(OptionId::openProject)->valueText();
    if (!last.isEmpty()) {
        loadSolution(last);
        return;
    }
    enableDisplay(true);
    setUpdatesEnabled(true);
    editorFocused();
    updateGUI(nullptr);
}

void VarnelWindow::fileOpenSolutionClicked()
{
    QFileDialog dialog(this, QStringLiteral("Open Solution"), option(OptionId::projectsSolutionDirectory)->valueText(),
                       QStringLiteral("Solution Files (*.kvp)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    loadSolution(dialog.selectedFiles().constFirst());
}

void VarnelWindow::recentProjectSelected(int index)
{
    const QStringList entries = option(OptionId::recentProjects)->stringListValue();
    if (index >= 0 && index < entries.size())
        loadSolution(entries.at(index));
}

void VarnelWindow::recentProjectsMenuAboutToShow()
{
    fillRecentMenu(recentProjects, option(OptionId::recentProjects)->stringListValue(), table->ClearRecentProjectsList,
                   false, [this](int i) { recentProjectSelected(i); });
}

bool VarnelWindow::saveSession()
{
    if (!projects->root())
        return true;
    const QString path = SessionManager::sessionFileName(projects->solutionFilePath());
    // A solution file that is itself named .kvs has no session file of its own: never write over it.
    if (QFileInfo(path) == QFileInfo(projects->solutionFilePath()))
        return true;
    QString reason;
    while (!sessionRegistry.save(path, &reason)) {
        Q_EMIT message(QStringLiteral("Cannot save session file"));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Cannot save session file"),
                        QStringLiteral("Cannot open ") + path + QStringLiteral(" for writing") +
                            (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason),
                        QMessageBox::NoButton, this);
        QPushButton* retry = box.addButton(QMessageBox::Retry);
        QPushButton* ignore = box.addButton(QMessageBox::Ignore);
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(retry);
        box.setEscapeButton(cancel);
        runMessageBox(box);
        if (box.clickedButton() == ignore)
            return false;
        if (box.clickedButton() != retry)
            throw VarnelCancelException();
    }
    return true;
}

bool VarnelWindow::saveSolution()
{
    if (!projects->root())
        return true;
    try {
        projects->saveSolution();
    } catch (const SolutionSaveError& e) {
        const QString path = e.path.isEmpty() ? projects->solutionFilePath() : e.path;
        if (const std::optional<bool> checkedOut = checkOutSolutionToSave(path))
            return *checkedOut;
        Q_EMIT message(QStringLiteral("Can't open %1 for writing").arg(path));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Cannot save solution"),
                        QStringLiteral("Cannot open ") + path + QStringLiteral(" for writing") +
                            (e.message.isEmpty() ? QString() : QLatin1Char('\n') + e.message),
                        QMessageBox::NoButton, this);
        QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        runMessageBox(box);
        return box.clickedButton() == ok;
    }
    Q_EMIT message(QStringLiteral("%1 saved").arg(QFileInfo(projects->solutionFilePath()).fileName()));
    if (explorer)
        explorer->updateSourceControlStatus(explorer->getTopProjectItem(), false, false);
    return true;
}

bool VarnelWindow::solutionChangesSaved()
{
    if (!projects->root() || !projects->isModified())
        return true;
    const auto answer = showMessageBox(this, QMessageBox::Warning, QStringLiteral("Save Solution"),
                                       QStringLiteral("Do you want to save the changes made to the current solution?"),
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape)
        return false;
    return answer != QMessageBox::Yes || saveSolution();
}

bool VarnelWindow::canExit(const QString& caption)
{
    auto refuse = [this, &caption](const char* text) {
        showMessageBox(this, QMessageBox::Warning, caption, QString::fromLatin1(text), QMessageBox::Ok);
        return false;
    };
    enableDisplay(false);
    setUpdatesEnabled(false);
    // Whatever the outcome, a cancel included, the window is live again.
    struct Restore {
        VarnelWindow* w;
        ~Restore()
        {
            w->setUpdatesEnabled(true);
            w->enableDisplay(true);
            w->editorFocused();
            w->updateGUI(nullptr);
        }
    } restore{this};

    // A solution that loads refuses as a build does, as it always has.
    if (session->isBusy())
        return refuse("You cannot exit/close while build is still in progress");
    if (session->isDebugging())
        return refuse("You cannot exit/close while debugging");
    if (ScriptSystem* scripts = ScriptSystem::current(); scripts && scripts->isRunning())
        return refuse("You cannot exit/close while a script is running");
    if (!closeUntitledEditors())
        return false;
    if (!solutionChangesSaved())
        return false;
    // Ignore goes on without the session; Cancel throws out of here.
    saveSession();
    if (!documents->closeAll())
        return false;
    if (explorer)
        explorer->closeSolution();
    // The debugger's displays show nothing of the closed solution.
    if (auto* globals = qobject_cast<GlobalsWindow*>(GuiRegistry::find(QStringLiteral("GlobalsWindow"))))
        globals->reset();
    clearCallFrames();
    if (auto* calls = qobject_cast<CallWindow*>(GuiRegistry::find(QStringLiteral("CallsWindow"))))
        calls->list()->clear();
    logOutSourceControl();
    for (const char* name : {"Watch1Window", "Watch2Window", "Watch3Window", "Watch4Window"})
        if (auto* watches = qobject_cast<WatchWindow*>(GuiRegistry::find(QString::fromLatin1(name))))
            watches->clearAllWatches();
    // Empties both combos and the project build commands' names; the next solution starts from
    // its own first configuration.
    activeProjectChanged(nullptr);
    refreshDebugState();
    updateSCActions();
    return true;
}

// ---- The explorer's dialogs

void VarnelWindow::runProjectDialog(QDialog* dialog)
{
    const std::unique_ptr<QDialog> owned(dialog);
    dialog->exec();
}

namespace {

// The project dialogs edit the open solution: without one they say so.
bool solutionOpen(VarnelWindow* window)
{
    ProjectSystem* ps = ProjectSystem::instance();
    if (ps && ps->root())
        return true;
    window->statusMessage(MainWindowServices::NoteMessage, QStringLiteral("No solution is open."));
    return false;
}

}  // namespace

void VarnelWindow::buildInformationClicked()
{
    if (solutionOpen(this))
        runProjectDialog(new ProjectOptionsDialog(this));
}

void VarnelWindow::configurationsClicked()
{
    if (!solutionOpen(this))
        return;
    runProjectDialog(new ProjectConfigurationsDialog(this));
    // Added and removed configurations show in the combo.
    setBuildConfiguration(configurationCombo->currentText());
}

void VarnelWindow::toolMacrosClicked()
{
    if (!solutionOpen(this))
        return;
    ProjectElement* project = activeProjectElement();
    runProjectDialog(new MacroDialog(this, project ? project : projects->root()));
}

void VarnelWindow::toolBatchBuildConfigurationsClicked()
{
    if (solutionOpen(this))
        runProjectDialog(new BatchBuildConfigurationsDialog(this));
}

void VarnelWindow::projectDependencies()
{
    if (solutionOpen(this))
        runProjectDialog(new ProjectDependenciesDialog(this, activeProjectElement(), true));
}

void VarnelWindow::projectBuildOrder()
{
    if (solutionOpen(this))
        runProjectDialog(new ProjectDependenciesDialog(this, activeProjectElement(), false));
}

void VarnelWindow::addExistingItems(ProjectItem* item)
{
    if (!item || !explorer)
        return;
    QFileDialog dialog(this, QStringLiteral("Add Existing Items"), projects->projectDirectoryOf(item->element()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool added = false;
    for (const QString& file : dialog.selectedFiles())
        added |= explorer->addFileItem(item, file) != nullptr;
    if (added && providerLoggedIn()) {
        explorer->refresh();
        if (auto* status = qobject_cast<SCShowStatusWindow*>(GuiRegistry::find(QStringLiteral("SCStatusWindow"))))
            status->invalidate();
    }
}

void VarnelWindow::addExistingFileToSelection()
{
    if (explorer && solutionOpen(this))
        addExistingItems(explorer->currentItem());
}

void VarnelWindow::addExistingFileToActiveProject()
{
    if (explorer && solutionOpen(this))
        addExistingItems(explorer->activeProjectItem());
}

void VarnelWindow::newFileFromTemplate(ProjectItem* item)
{
    auto* dialog = new NewFileDialog(this, item);
    struct Row {
        const char *group, *name, *description, *extension;
    };
    const QString assembler = QString::fromLatin1(defaultAssemblerExtension());
    static const Row rows[] = {
        {"C", "C File", "Creates a C source file.", "c"},
        {"C", "Header File", "Creates a C header file.", "h"},
        {"Assembly", "Assembly File", "Creates an assembly language source file.", nullptr},
        {"Assembly", "Assembly File", "Creates an assembly language source file.", "asm"},
        {"Assembly", "Assembly File", "Creates an assembly language source file.", "s"},
        {"Assembly", "Include File", "Creates an assembly language include file.", "inc"},
        {"Misc", "Memory Map File", "Creates a memory map file.", "xml"},
        {"Misc", "Linker Placement File", "Creates a linker placement file.", "xml"},
        {"Misc", "JavaScript File", "Creates a JavaScript file.", "js"},
        {"Misc", "XML File", "Creates an XML file.", "xml"},
    };
    for (const Row& r : rows) {
        // The first assembly template takes the product's own assembler extension.
        const QString extension = r.extension ? QString::fromLatin1(r.extension) : assembler;
        if (extension.isEmpty())
            continue;
        dialog->addTemplate(new NewFileTemplate(dialog, QString::fromLatin1(r.group), QString::fromLatin1(r.name),
                                                QString::fromLatin1(r.description), extension,
                                                projectui_icons::fileTemplate(extension)));
    }
    dialog->setCurrentGroup(QStringLiteral("C"));
    runProjectDialog(dialog);
}

void VarnelWindow::newProjectFromTemplate(ProjectElement* solution, bool emptySolution)
{
    auto* dialog = new NewProjectDialog(this, solution);
    const QString group = QStringLiteral("(Other Projects)");
    dialog->addTemplate(new NewEmptySolutionTemplate(dialog, group, QStringLiteral("Empty Solution"),
                                                     QStringLiteral("Create an empty solution containing no projects.")));
    dialog->addTemplate(new NewProjectTemplate(dialog, group, QStringLiteral("Staging"), QStringLiteral("Staging"),
                                               QStringLiteral("A project for copying files to a target directory."),
                                               projectui_icons::project()));
    dialog->addTemplate(new NewProjectTemplate(dialog, group, QStringLiteral("Combining"), QStringLiteral("Combining"),
                                               QStringLiteral("A project for running a custom build when files have changed."),
                                               projectui_icons::project()));
    dialog->setCurrentPage(group, emptySolution ? QStringLiteral("Empty Solution") : QStringLiteral("Executable"));
    runProjectDialog(dialog);
}

void VarnelWindow::newFile()
{
    if (explorer)
        newFileFromTemplate(explorer->activeProjectItem());
}

void VarnelWindow::addNewFileToActiveProject() { newFile(); }

void VarnelWindow::addNewFileToSelection()
{
    if (explorer)
        newFileFromTemplate(explorer->currentItem());
}

void VarnelWindow::newProject() { newProjectFromTemplate(nullptr, false); }

void VarnelWindow::newBlankSolution() { newProjectFromTemplate(nullptr, true); }

void VarnelWindow::addNewProjectToSolution()
{
    if (!explorer || !solutionOpen(this))
        return;
    ProjectElement* selected = explorer->currentElement();
    ProjectElement* solution = selected ? ProjectSystem::solutionOf(selected) : nullptr;
    newProjectFromTemplate(solution ? solution : projects->root(), false);
}

// ---- The file dialog's state in the session

void VarnelWindow::setDialogInitialDirectory(const QString& directory)
{
    fileDialogInitialDirectory = directory;
    fileDialog->setDirectory(directory);
}

QString VarnelWindow::dialogDefaultFilter() const
{
    const int index = fileDialog->selectedFilterIndex();
    const auto filters = fileDialog->filters();
    return index >= 1 && index <= filters.size() ? filters.at(index - 1).second : QString();
}

void VarnelWindow::setDialogDefaultFilter(const QString& description)
{
    for (const auto& [patterns, name] : fileDialog->filters())
        if (name == description) {
            fileDialog->setSelectedFilter(patterns);
            return;
        }
}

// ---- Support packages

void VarnelWindow::installPackage()
{
    PackageCommands commands(this);
    commands.installPackage();
}

void VarnelWindow::unInstallPackage()
{
    PackageCommands commands(this);
    commands.unInstallPackage();
}

void VarnelWindow::downloadPackages()
{
    const QString suffix = QString::fromLatin1(targetName()).toLower() + QLatin1Char('_') +
                           QString::fromLatin1(productVersion()).replace(QLatin1Char('.'), QLatin1Char('_'));
    externalBrowserShowURL(QStringLiteral("https://www.brackwen.com/support/packages/") + suffix);
}

void VarnelWindow::viewPackages()
{
    // The page is made anew each time it is asked for.
    browser->reloadOnNextShow();
    showURL(QStringLiteral("dynamic://packages"));
    if (HelpView* view = existingHelpWindow())
        focusToolWindow(view);
}
