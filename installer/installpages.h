#pragma once
// The pages of the wizard that have controls of their own: destination and program folders, the
// configuration choice, the feature tree, the three check lists, progress, licence and help. Pages
// talk to the rest of the installer only by setting macros, changing the items' selection and the
// application's mode, and reading the configuration list.
#include <QElapsedTimer>
#include <QObject>
#include <QTreeWidgetItem>

#include "installer/installapplication.h"
#include "installer/installitem.h"
#include "installer/installwizard.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class QTextBrowser;
class QToolButton;
class QTreeWidget;

class InstallChooseDestinationDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    explicit InstallChooseDestinationDialog(InstallApplication* application);
    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* browseButton() const { return browse_; }

public slots:
    void textChanged(const QString& text);
    void browse();

private:
    QLineEdit* edit_;
    QToolButton* browse_;
};

class InstallProgramFolderDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    explicit InstallProgramFolderDialog(InstallApplication* application);
    QLineEdit* lineEdit() const { return edit_; }

public slots:
    void textChanged(const QString& text);

private:
    QLineEdit* edit_;
};

class InstallConfigurationDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    explicit InstallConfigurationDialog(InstallApplication* application);
    QRadioButton* radio(int mode) const;

public slots:
    void update(int mode);
    void installationModeChanged(InstallApplication::Mode mode);

private:
    QButtonGroup* group_;
};

class InstallCustomSetupDialog;

// An entry of the feature tree.
class CustomItem : public QObject, public QTreeWidgetItem {
    Q_OBJECT
public:
    CustomItem(InstallConfigurationItem* item, QTreeWidget* tree);
    CustomItem(InstallConfigurationItem* item, CustomItem* parent);
    InstallConfigurationItem* item() const { return item_; }

public slots:
    void update();

private:
    InstallConfigurationItem* item_;
};

class InstallCustomSetupDialog : public InstallWizardDialog, public InstallConfigurationItemBuilder {
    Q_OBJECT
public:
    explicit InstallCustomSetupDialog(InstallApplication* application);
    QObject* build(QObject* parent, InstallConfigurationItem* item) override;

    QTreeWidget* tree() const { return tree_; }
    QLabel* descriptionLabel() const { return description_; }
    // The feature menu, at a point of the screen; it acts on the tree's current entry.
    QMenu* menu() const { return menu_; }
    void openMenu(const QPoint& global);
    // The description of a feature as the page shows it (none: the headings alone).
    static QString describe(const InstallConfigurationItem* item);

public slots:
    void onSelection(QTreeWidgetItem* entry);
    void popupSelected(int choice);
    void update();
    void update(CustomItem* entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* tree_;
    QLabel* description_;
    QMenu* menu_;
};

// An entry of a check list: a configuration item that can be switched on or off.
class InstallConfigurationItemCheckBox : public QObject, public QTreeWidgetItem {
    Q_OBJECT
public:
    InstallConfigurationItemCheckBox(QTreeWidget* list, InstallConfigurationItem* item, const QString& label,
                                     const QString& description);
    InstallConfigurationItem* item() const { return item_; }
    const QString& label() const { return label_; }
    const QString& description() const { return description_; }
    // The list reports a change of the entry's data: only a change of the check mark is the user's.
    void changed();

public slots:
    void willInstallChanged(int willInstall);

private:
    InstallConfigurationItem* item_;
    QString label_;
    QString description_;
    bool checked_;
    bool updating_ = false;  // the entry changes its own data
};

class InstallCheckBoxDialog : public InstallTextDialog {
    Q_OBJECT
public:
    InstallCheckBoxDialog(InstallApplication* application, const QString& title, const QString& subtitle,
                          const QString& text);
    int entryCount() const;
    InstallConfigurationItemCheckBox* entry(int index) const;
    QTreeWidget* list() const { return list_; }
    QLabel* descriptionLabel() const { return description_; }

public slots:
    void selectionChanged();

protected:
    void addEntry(const QString& label, const QString& description, InstallConfigurationItem* item);
    // The shown items of a class, in the tree's pre-order.
    QList<InstallConfigurationItem*> shownItems(const char* className) const;

private:
    QTreeWidget* list_;
    QLabel* description_;
};

class InstallAssociateFilesDialog : public InstallCheckBoxDialog {
    Q_OBJECT
public:
    explicit InstallAssociateFilesDialog(InstallApplication* application);
};

class InstallEnvironmentVariablesDialog : public InstallCheckBoxDialog {
    Q_OBJECT
public:
    explicit InstallEnvironmentVariablesDialog(InstallApplication* application);
};

class InstallOptionalDialog : public InstallCheckBoxDialog {
    Q_OBJECT
public:
    explicit InstallOptionalDialog(InstallApplication* application);
};

class InstallProgressDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    explicit InstallProgressDialog(InstallApplication* application);
    int completedSteps() const { return completed_; }
    QProgressBar* currentBar() const { return current_; }
    QProgressBar* totalBar() const { return total_; }
    QLabel* itemLabel() const { return item_; }
    QLabel* taskLabel() const { return task_; }

public slots:
    void show();
    void setMode(int kind);
    void update();
    void starting(InstallConfigurationItem* item);
    void finished(InstallConfigurationItem* item);
    void skipped(int count);
    void setTask(const QString& text);
    void showCurrentProgress(bool shown);
    void setCurrentProgress(int step);

private:
    void keepAlive(bool always);

    int kind_ = 0;
    int completed_ = 0;
    QLabel* item_;
    QLabel* task_;
    QLabel* currentLabel_;
    QProgressBar* current_;
    QProgressBar* total_;
    QElapsedTimer sinceEvents_;
    QList<QMetaObject::Connection> itemConnections_;
};

class InstallLicenseAgreementDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    InstallLicenseAgreementDialog(InstallApplication* application, const QString& licence);
    bool accepted() const { return accepted_; }
    QRadioButton* acceptButton() const { return accept_; }
    QRadioButton* refuseButton() const { return refuse_; }
    QTextBrowser* view() const { return view_; }

public slots:
    void buttonSelected(int id);

private:
    bool accepted_ = false;
    QTextBrowser* view_;
    QRadioButton* accept_;
    QRadioButton* refuse_;
};

class InstallHelpDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    explicit InstallHelpDialog(InstallApplication* application);
};
