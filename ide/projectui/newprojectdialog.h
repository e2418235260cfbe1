#pragma once
// The "New Project" dialog: a project made from a template (the XML templates of the installation's
// targets directory, or one the caller registers), named, placed, and put into the open solution or
// a new one.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QListWidgetItem>
#include <QMap>
#include <QPixmap>

#include "project/projecttemplates.h"

class ProjectElement;
class QDomElement;
class QDomNode;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidgetItem;
class TreeDialogListView;

class NewProjectTemplate : public QObject {
    Q_OBJECT
public:
    NewProjectTemplate(QObject* parent, const QString& group, const QString& name, const QString& type,
                       const QString& description, const QPixmap& icon);

    virtual QString group() const { return groupPath; }
    virtual QString name() const { return templateName; }
    virtual QString projectType() const { return type; }
    virtual QString description() const { return text; }
    virtual QPixmap icon() const { return picture; }
    // Makes the project under the solution; its element, or null when none was made.
    virtual ProjectElement* create(ProjectElement* solution, const QString& name, const QString& location);

private:
    QString groupPath, templateName, type, text;
    QPixmap picture;
};

// Yields only the new solution the dialog makes.
class NewEmptySolutionTemplate : public NewProjectTemplate {
    Q_OBJECT
public:
    NewEmptySolutionTemplate(QObject* parent, const QString& group, const QString& name, const QString& description);
    ProjectElement* create(ProjectElement* solution, const QString& name, const QString& location) override;
};

// A subgroup in the icon view.
class FolderItem : public QListWidgetItem {
public:
    FolderItem(QListWidget* view, QTreeWidgetItem* group);
    QTreeWidgetItem* groupItem() const { return group; }

private:
    QTreeWidgetItem* group;
};

class NewProjectDialog : public QDialog {
    Q_OBJECT
public:
    enum Grouping { ByDevice = 0, ByFamily = 1, ByManufacturer = 2, Alphabetical = 3 };

    NewProjectDialog(QWidget* parent, ProjectElement* solution);

    void addTemplate(NewProjectTemplate* projectTemplate);
    // Applies the template sources' configuration of that name to the solution and the project.
    void applyConfiguration(ProjectElement* solution, ProjectElement* project, const QString& configurationName);

    // Reads the installation's template files from another directory from now on (empty: the
    // installation's again); the directory holds "project_templates.xml" or subdirectories of them.
    static void setTargetsDirectory(const QString& directory);

    const QList<NewProjectTemplate*>& templateList() const { return list; }
    int grouping() const { return mode; }
    TreeDialogListView* groupTree() const { return tree; }
    QListWidget* iconView() const { return icons; }
    QLabel* descriptionLabel() const { return description; }
    QRadioButton* newSolutionButton() const { return newSolution; }
    QRadioButton* addToSolutionButton() const { return addToSolution; }
    QLineEdit* nameEdit() const { return name; }
    QLineEdit* locationEdit() const { return location; }
    QPushButton* okButton() const { return ok; }
    QToolButton* groupingButton(Grouping which) const { return buttons[which]; }
    // The template of the current icon, or null.
    NewProjectTemplate* currentTemplate() const;

public Q_SLOTS:
    void setCurrentPage(const QString& group, const QString& name);
    void browseClicked();
    void onGroupChanged(QTreeWidgetItem* item);
    void refresh();
    void iconDoubleClicked(QListWidgetItem* item);
    void deviceToggled(bool on);
    void familyToggled(bool on);
    void manufacturerToggled(bool on);
    void alphabeticToggled(bool on);
    void accept() override;

private:
    void loadTemplates();
    void processNode(const QDomNode& first, int depth);
    void readProject(const QDomElement& element);
    void setGrouping(int newMode);

    QList<NewProjectTemplate*> list;
    QList<NewProjectTemplate*> callerTemplates;
    QHash<QListWidgetItem*, NewProjectTemplate*> iconMap;
    QMap<QString, ConfigurationEntries> configurations;
    ProjectElement* solution = nullptr;
    int mode = ByFamily;
    bool hasTemplates = false;
    bool nameEdited = false;
    bool locationEdited = false;
    bool loading = false;
    int items = 0;
    QToolButton* buttons[4] = {};
    TreeDialogListView* tree = nullptr;
    QListWidget* icons = nullptr;
    QLabel* description = nullptr;
    QRadioButton* newSolution = nullptr;
    QRadioButton* addToSolution = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* location = nullptr;
    QPushButton* ok = nullptr;
};
