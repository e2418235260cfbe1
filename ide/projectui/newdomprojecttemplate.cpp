#include "ide/projectui/newdomprojecttemplate.h"

#include "ide/frame/base/varnellistview.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/options/propertieschooser.h"

#include "core/qt/property.h"
#include "core/widgets/messagebox.h"
#include "project/newprojectsetup.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QWizard>
#include <QWizardPage>

#include <memory>

namespace {

NewDomProjectTemplate::WizardRunner& runner()
{
    static NewDomProjectTemplate::WizardRunner run;
    return run;
}

ProjectSetupHost*& setupHost()
{
    static ProjectSetupHost* host = nullptr;
    return host;
}

// Every page may finish the wizard.
class SetupPage : public QWizardPage {
public:
    SetupPage() { setFinalPage(true); }
};

class WizardHost : public ProjectSetupHost {
public:
    explicit WizardHost(QWidget* parent) : parent(parent) {}
    bool confirmOverwrite(const QString& path) override
    {
        const QString text = QStringLiteral("The file \"%1\" already exists.\nDo you want to overwrite \"%1\"?").arg(path);
        return VarnelMessageBox::warning(parent, QStringLiteral("Warning"), text, VarnelMessageBox::Yes,
                                         int(VarnelMessageBox::No) | VarnelMessageBox::Default |
                                             VarnelMessageBox::Escape) == VarnelMessageBox::Yes;
    }
    void openFile(const QString& path) override
    {
        if (MainWindowServices* main = mainWindowServices())
            main->openFile(Path(path), true, Edit::Editable);
    }
    void reportProblems(const QStringList& lines) override
    {
        VarnelMessageBox::warning(parent, QStringLiteral("Project Setup"), lines.join(u'\n'),
                                  int(VarnelMessageBox::Ok) | VarnelMessageBox::Default | VarnelMessageBox::Escape);
    }

private:
    QWidget* parent;
};

// One check-box item per name; the items in the order given.
QTreeWidgetItem* checkItem(QTreeWidgetItem* parent, const QStringList& texts)
{
    auto* item = new QTreeWidgetItem(parent, texts);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    return item;
}

QWizardPage* listPage(const QString& title, const QString& label, VarnelListView* view)
{
    auto* page = new SetupPage;
    page->setTitle(title);
    auto* box = new QVBoxLayout(page);
    box->setSpacing(5);
    box->setContentsMargins(5, 5, 5, 5);
    auto* caption = new QLabel(label, page);
    caption->setBuddy(view);
    view->setParent(page);
    view->header()->setStretchLastSection(true);
    box->addWidget(caption);
    box->addWidget(view);
    return page;
}

}  // namespace

NewDomProjectTemplate::NewDomProjectTemplate(NewProjectDialog* dialog, const QString& group, const QString& name,
                                             const QString& type, const QString& description, const QPixmap& icon,
                                             const QDomElement& element)
    : NewProjectTemplate(dialog, group, name, type, description, icon), dialog(dialog), element(element)
{
}

void NewDomProjectTemplate::setWizardRunner(const WizardRunner& run) { runner() = run; }

void NewDomProjectTemplate::setSetupHost(ProjectSetupHost* host) { setupHost() = host; }

ProjectSetupWizard::ProjectSetupWizard(QWidget* parent, NewProjectSetup& setup, ProjectElement* project)
    : QWizard(parent)
{
    setWindowTitle(QStringLiteral("Project Setup"));
    setOptions(options() | QWizard::HaveFinishButtonOnEarlyPages | QWizard::NoBackButtonOnStartPage);
    if (!setup.choosableProperties.isEmpty() || !setup.choosableGroups.isEmpty()) {
        settings.reset(setup.settingsValues(project));
        auto* page = new SetupPage;
        page->setTitle(QStringLiteral("Choose common project settings"));
        auto* box = new QVBoxLayout(page);
        box->setContentsMargins(0, 0, 0, 0);
        auto* chooser = new PropertiesChooserDialog(page, settings.get());
        chooser->setMinimumSize(500, 300);
        box->addWidget(chooser);
        addPage(page);
    }
    if (!setup.templateFiles.empty()) {
        auto* view = new VarnelListView;
        view->setObjectName(QStringLiteral("files"));
        view->setHeaderLabels({QStringLiteral("File name"), QStringLiteral("Path")});
        view->setRootIsDecorated(true);
        QTreeWidgetItem* links = nullptr;
        QTreeWidgetItem* own = nullptr;
        for (const NewProjectSetup::TemplateFile& f : setup.templateFiles) {
            QTreeWidgetItem*& group = f.isLink ? links : own;
            if (!group) {
                group = new QTreeWidgetItem(view, {f.isLink ? QStringLiteral("Links to system files")
                                                            : QStringLiteral("Project files")});
                group->setExpanded(true);
            }
            fileItems.push_back(
                checkItem(group, {QFileInfo(f.path).fileName(), u' ' + QDir::toNativeSeparators(f.path)}));
        }
        view->resizeColumnToContents(0);
        addPage(listPage(QStringLiteral("Select files to add to project"), QStringLiteral("&Files:"), view));
    }
    if (!setup.configurationNames.isEmpty()) {
        auto* view = new VarnelListView;
        view->setObjectName(QStringLiteral("configurations"));
        view->setHeaderLabels({QStringLiteral("Configuration Name")});
        view->setHeaderHidden(true);
        view->setRootIsDecorated(false);
        for (const QString& c : std::as_const(setup.configurationNames)) {
            configurationItems.push_back(checkItem(nullptr, {c}));
            configurationItems.back()->setData(0, Qt::UserRole, c);
            view->addTopLevelItem(configurationItems.back());
        }
        addPage(listPage(QStringLiteral("Select configurations to add to project"), QStringLiteral("&Configurations:"),
                         view));
    }
    if (pageIds().isEmpty())
        addPage(new SetupPage);  // nothing to settle: the wizard still asks to go on
}

ProjectSetupWizard::~ProjectSetupWizard()
{
    // The pages show the settings: they go first.
    for (int id : pageIds())
        delete page(id);
}

std::vector<bool> ProjectSetupWizard::chosenFiles() const
{
    std::vector<bool> chosen;
    for (QTreeWidgetItem* item : fileItems)
        chosen.push_back(item->checkState(0) == Qt::Checked);
    return chosen;
}

QStringList ProjectSetupWizard::chosenConfigurations() const
{
    QStringList names;
    for (QTreeWidgetItem* item : configurationItems)
        if (item->checkState(0) == Qt::Checked)
            names << item->data(0, Qt::UserRole).toString();
    return names;
}

ProjectElement* NewDomProjectTemplate::create(ProjectElement* solution, const QString& name, const QString& location)
{
    ProjectSystem* system = ProjectSystem::instance();
    if (!system || !solution)
        return nullptr;
    system->beginEdit();
    ProjectElement* project = system->newProject(solution, name, location, projectType());
    // A template object may serve more than one project: each gets its own collection.
    NewProjectSetup setup(*system, element);
    setup.collectItems(project, element.firstChild());

    MainWindowServices* main = mainWindowServices();
    auto wizard = std::make_unique<ProjectSetupWizard>(
        main ? main->mainWindow() : (dialog ? dialog->parentWidget() : nullptr), setup, project);
    const int answer = runner() ? runner()(*wizard) : wizard->exec();
    const std::vector<bool> chosen = wizard->chosenFiles();
    const QStringList configurations = wizard->chosenConfigurations();
    QWidget* parent = wizard->parentWidget() ? wizard->parentWidget() : QApplication::activeWindow();
    wizard.reset();
    if (answer != QDialog::Accepted) {
        system->cancelEdit();
        system->removeElement(project, true);
        return nullptr;
    }
    system->commitEdit();
    for (const QString& c : configurations)
        if (dialog)
            dialog->applyConfiguration(solution, project, c);
    WizardHost boxes(parent);
    setup.addFiles(chosen, project, setupHost() ? *setupHost() : boxes);
    solution->updateInheritance();
    return project;
}
