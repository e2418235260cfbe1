#pragma once
// The Build Information dialog of a node: its settings, the command lines and output files of a
// forced build of it (listed, never run) and its macros, for a configuration chosen in the dialog.
// BuildInformationDialogs is the Project Explorer's way to it (ide/projectui/projectuihost.h).
#include <QDialog>

#include "ide/projectui/projectuihost.h"
#include "project/builder.h"

class ProjectElement;
class QComboBox;
class QTabWidget;
class QTextEdit;
class VarnelListView;

// Writes the steps of a build into the dialog's two panes.
class BuildPropertiesDialogBuilder : public Builder {
public:
    BuildPropertiesDialogBuilder(QTextEdit* steps, QTextEdit* outputs) : steps(steps), outputs(outputs) {}

    void beginGroup(ProjectElement*, const QString&, bool) override {}
    void endGroup(ProjectElement*) override {}
    void reset() override {}
    void setWorkingDirectory(const QString&) override {}
    void setCommand(const QStringList& arguments) override;
    void setOutputs(const QStringList& paths) override;
    void execute() override {}
    void error(const QString& text) override;

private:
    QTextEdit* steps;
    QTextEdit* outputs;
};

class BuildPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    BuildPropertiesDialog(QWidget* parent, ProjectElement* node, const QString& configuration);

    QTabWidget* tabs() const { return tabWidget; }
    QComboBox* configurationBox() const { return combo; }
    VarnelListView* settingsList() const { return settings; }
    VarnelListView* macroList() const { return macros; }
    QTextEdit* stepsPane() const { return steps; }
    QTextEdit* outputsPane() const { return outputs; }

public Q_SLOTS:
    void configurationChanged();

private:
    ProjectElement* node;
    QTabWidget* tabWidget;
    QComboBox* combo;
    VarnelListView* settings;
    QTextEdit* steps;
    VarnelListView* macros;
    QTextEdit* outputs;
};

// Shows the dialog, modal, for the node (the solution for none).
class BuildInformationDialogs : public BuildInformation {
public:
    void show(QWidget* parent, ProjectElement* node, const QString& configuration) override;
};
