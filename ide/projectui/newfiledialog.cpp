#include "ide/projectui/newfiledialog.h"

#include "ide/frame/mainwindowservices.h"
#include "ide/options/treedialog.h"
#include "ide/options/validators.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuihost.h"
#include "ide/projectui/projectwindow.h"
#include "ide/projectui/templatedialogparts.h"

#include "buildsystem/buildsystem.h"
#include "core/qt/fileutil.h"
#include "core/settings/environment_settings.h"
#include "core/widgets/messagebox.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

QDomDocument& templateDocument()
{
    static QDomDocument document;
    return document;
}

// The element of the item's enclosing project, or null.
ProjectElement* projectOfItem(QTreeWidgetItem* item)
{
    ProjectElement* element = item ? static_cast<ProjectItem*>(item)->element() : nullptr;
    return element ? ProjectSystem::projectOf(element) : nullptr;
}

void tellWriteError(const QString& path, const QString& reason)
{
    VarnelMessageBox::warning(QApplication::activeWindow(), QStringLiteral("New File"),
                              QStringLiteral("Can't write %1: %2").arg(path, reason),
                              int(VarnelMessageBox::Ok) | VarnelMessageBox::Default | VarnelMessageBox::Escape);
}

void openInEditor(const QString& path, bool recent)
{
    if (MainWindowServices* main = mainWindowServices())
        main->openFile(Path(path), recent, Edit::Editable);
}

}  // namespace

static QString& templateFileOverride()
{
    static QString path;
    return path;
}

void setTemplateTextFile(const QString& path)
{
    templateFileOverride() = path;
    templateDocument().clear();
}

QString templateText(const QString& reference)
{
    QDomDocument& document = templateDocument();
    if (document.documentElement().isNull()) {
        QFile file(templateFileOverride().isEmpty() ? installDirectory() + QStringLiteral("/bin/templates.xml")
                                                    : templateFileOverride());
        if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024 || !document.setContent(&file))
            document.clear();
    }
    QString result;
    const QDomNodeList all = document.elementsByTagName(QStringLiteral("template"));
    for (int i = 0; i < all.count(); ++i) {
        const QDomElement e = all.at(i).toElement();
        if (e.attribute(QStringLiteral("reference")) != reference)
            continue;
        QDomNode n = e.firstChild();
        if (n.isComment())
            n = n.nextSibling();
        if (n.isCDATASection())
            result = n.toCDATASection().data();
    }
    return result;
}

// ---- NewFileTemplate

NewFileTemplate::NewFileTemplate(QObject* parent, const QString& group, const QString& name,
                                 const QString& description, const QString& extension, const QPixmap& icon)
    : QObject(parent), groupPath(group), templateName(name), text(description), suffix(extension), picture(icon)
{
}

ProjectElement* NewFileTemplate::create(QTreeWidgetItem* projectItem, const QString& path, const MacroTable& macros)
{
    ProjectWindow* explorer = ProjectWindow::instance();
    if (!projectItem || !explorer) {
        if (confirmFileWrite(path, QIODevice::WriteOnly)) {
            QString reason;
            if (writeWholeFile(path, QByteArray(), &reason) != FileWrite::Written)
                tellWriteError(path, reason);
        }
        openInEditor(path, true);
        return nullptr;
    }
    ProjectItem* made = explorer->addFileItem(static_cast<ProjectItem*>(projectItem), path);
    if (!made)
        return nullptr;
    ProjectElement* element = made->element();
    ProjectUiHost* host = projectUiHost();
    const QString configuration = host ? host->buildConfiguration() : QStringLiteral("Common");
    BuildSystem* builds = BuildSystem::instance();
    const MacroTable table =
        builds ? MacroExpander::merge(macros, builds->expandMacros(element, configuration)) : macros;
    const QString text = templateText(reference());
    // A declined question (directory or overwrite) keeps the file as it is: it is still added and opened.
    if (confirmFileWrite(path, QIODevice::WriteOnly)) {
        QString reason;
        if (writeWholeFile(path, MacroExpander::expand(table, text).toUtf8(), &reason) != FileWrite::Written) {
            tellWriteError(path, reason);
            explorer->withdrawAddedItem(made);
            return nullptr;
        }
    }
    openInEditor(path, false);
    return element;
}

// ---- NewFileDialog

NewFileDialog::NewFileDialog(QWidget* parent, QTreeWidgetItem* projectItem)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint), item(projectItem)
{
    setWindowTitle(QStringLiteral("New File"));
    setModal(true);
    ProjectElement* project = projectOfItem(projectItem);
    itemInProject = project != nullptr;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    auto* categoriesLabel = new QLabel(QStringLiteral("&Categories:"), this);
    auto* templatesLabel = new QLabel(QStringLiteral("&Templates:"), this);
    tree = new TreeDialogListView(this);
    tree->setFixedHeight(150);
    tree->setMinimumWidth(150);
    tree->setHeaderLabels({QString()});
    tree->setHeaderHidden(true);
    tree->header()->setStretchLastSection(true);
    tree->setRootIsDecorated(false);
    categoriesLabel->setBuddy(tree);
    icons = makeTemplateIcons(this);
    icons->setFixedHeight(150);
    templatesLabel->setBuddy(icons);
    grid->addWidget(categoriesLabel, 0, 0);
    grid->addWidget(templatesLabel, 0, 1);
    grid->addWidget(tree, 1, 0);
    grid->addWidget(icons, 1, 1);
    layout->addLayout(grid);
    description = addDescription(layout, this, 2);

    QGroupBox* choice = makeChoiceBox(this, QStringLiteral("C&reate a new file not linked to a project"),
                                      QStringLiteral("&Add a new file to the current project"), loose, inProject);
    (projectItem ? inProject : loose)->setChecked(true);
    if (!itemInProject) {
        loose->setChecked(true);
        loose->setEnabled(false);
        inProject->setEnabled(false);
    }
    layout->addWidget(choice);
    layout->addSpacing(8);

    QPushButton* browse = addNameLocationFields(layout, this, name, location);
    layout->addSpacing(6);
    layout->addSpacing(8);
    ok = addLineAndOkCancel(layout, this, 8).ok;

    if (itemInProject) {
        location->setText(ProjectSystem::instance()->projectDirectoryOf(static_cast<ProjectItem*>(projectItem)->element()));
    } else if (EnvironmentSettings* s = EnvironmentSettings::instance()) {
        location->setText(s->projectsSolutionDirectory()->valueText());
    }
    // Set before the connections: the text is not a name the validator takes.
    name->setText(QStringLiteral("<Enter name>"));
    name->selectAll();
    name->setFocus();

    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i) { onGroupChanged(i); });
    connect(icons, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* i) { onItemChanged(i); });
    connect(name, &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    connect(location, &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    connect(browse, &QPushButton::clicked, this, &NewFileDialog::browseClicked);
    if (tree->topLevelItemCount())
        tree->setCurrentItem(tree->topLevelItem(0));
    textChanged();
}

void NewFileDialog::addTemplate(NewFileTemplate* fileTemplate)
{
    tree->addPath(fileTemplate->group());
    list.append(fileTemplate);
    if (!tree->currentItem() && tree->topLevelItemCount())
        tree->setCurrentItem(tree->topLevelItem(0));
}

void NewFileDialog::setCurrentGroup(const QString& group)
{
    tree->selectPath(group);
    onGroupChanged(tree->currentItem());  // also when the group was current already: templates came since
}

void NewFileDialog::onGroupChanged(QTreeWidgetItem* groupItem)
{
    iconMap.clear();
    icons->clear();
    if (!groupItem)
        return;
    const QString path = TreeDialogListView::path(groupItem);
    for (NewFileTemplate* t : std::as_const(list)) {
        if (t->group() != path)
            continue;
        const QString text =
            t->extension().isEmpty() ? t->name() : t->name() + QStringLiteral(" (.") + t->extension() + u')';
        auto* icon = new QListWidgetItem(QIcon(t->icon()), text, icons);
        iconMap.insert(icon, t);
    }
    if (icons->count())
        icons->setCurrentRow(0);
}

void NewFileDialog::onItemChanged(QListWidgetItem* icon)
{
    if (NewFileTemplate* t = iconMap.value(icon))
        description->setText(t->description());
    textChanged();
}

void NewFileDialog::textChanged()
{
    QString text = name->text();
    int pos = 0;
    ok->setEnabled(name->validator()->validate(text, pos) == QValidator::Acceptable);
}

void NewFileDialog::browseClicked()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("File Location"), location->text(),
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty())
        location->setText(chosen);
}

QString NewFileDialog::filePath() const
{
    NewFileTemplate* t = iconMap.value(icons->currentItem());
    if (!t)
        return QString();
    return location->text() + u'/' + name->text() + u'.' + t->extension();
}

void NewFileDialog::accept()
{
    QDialog::accept();
    NewFileTemplate* t = iconMap.value(icons->currentItem());
    if (!t)
        return;
    const bool toProject = inProject->isChecked() && itemInProject;
    t->create(toProject ? item : nullptr, filePath(), MacroTable());
}
