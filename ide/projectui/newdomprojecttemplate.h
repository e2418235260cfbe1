#pragma once
// A New Project template read from a template file's "project" element: it makes the project, applies
// the element's folders and values, and asks in the "Project Setup" wizard which of its files and
// configurations to add and what the common settings are; then it adds and writes what was chosen.
#include <QDomElement>
#include <QWizard>

#include <functional>
#include <memory>
#include <vector>

#include "ide/projectui/newprojectdialog.h"

class NewProjectSetup;
class ProjectSetupHost;
class PropertyValueList;
class QTreeWidgetItem;

// "Project Setup": the common settings, the files and the configurations of what the set-up
// collected, each page only when it has something to show; every page may finish.
class ProjectSetupWizard : public QWizard {
    Q_OBJECT
public:
    ProjectSetupWizard(QWidget* parent, NewProjectSetup& setup, ProjectElement* project);
    ~ProjectSetupWizard() override;

    // One flag per file of the set-up: whether its item is ticked.
    std::vector<bool> chosenFiles() const;
    // The configuration names whose items are ticked, in order.
    QStringList chosenConfigurations() const;

private:
    std::unique_ptr<PropertyValueList> settings;
    std::vector<QTreeWidgetItem*> fileItems;
    std::vector<QTreeWidgetItem*> configurationItems;
};

class NewDomProjectTemplate : public NewProjectTemplate {
    Q_OBJECT
public:
    NewDomProjectTemplate(NewProjectDialog* dialog, const QString& group, const QString& name, const QString& type,
                          const QString& description, const QPixmap& icon, const QDomElement& element);

    // Null when the wizard was cancelled: the project is then gone and nothing it set stays.
    ProjectElement* create(ProjectElement* solution, const QString& name, const QString& location) override;

    // How the wizard is run: by default modally; its answer as QDialog's codes. A headless caller
    // answers without showing it.
    using WizardRunner = std::function<int(QWizard& wizard)>;
    static void setWizardRunner(const WizardRunner& runner);
    // Who answers the set-up's questions and hears its problems instead of message boxes (null:
    // the boxes again).
    static void setSetupHost(ProjectSetupHost* host);

    QDomElement templateElement() const { return element; }

private:
    NewProjectDialog* dialog;
    QDomElement element;
};
