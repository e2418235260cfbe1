#pragma once
// A New Project template read from a template file's "project" element: it makes the project, applies
// the element's folders and values, and asks in the "Project Setup" wizard which of its files and
// configurations to add and what the common settings are; then it adds and writes what was chosen.
#include <QDomElement>

#include <functional>

#include "ide/projectui/newprojectdialog.h"

class QWizard;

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

    QDomElement templateElement() const { return element; }

private:
    NewProjectDialog* dialog;
    QDomElement element;
};
