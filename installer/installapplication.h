#pragma once
// The installer program: its modes, the page flow of the wizard (what Next, Back, Help and Cancel
// do on each page), the install, removal, modify and repair operations and the end of the run.
//
// No exception crosses Qt's event loop: every slot runs its work through guarded(). The user's
// confirmed Cancel sets a request that the running operation meets at its next item (the walks
// throw InstallShutdownException there), so the state is saved before the run ends. The run's
// exit status is 0 only when it ended on the completion page (or handed over to a running
// installer), 1 otherwise.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class InstallConfigurationList;
class InstallStandardInstallerConfigurationList;
class InstallWizard;
class InstallWizardDialog;

class InstallApplication : public QObject {
    Q_OBJECT
public:
    enum Mode { Minimal = 0, Typical = 1, Full = 2, Custom = 3, Modify = 4, Repair = 5, Remove = 6 };
    Q_ENUM(Mode)

    InstallApplication(int argc, char** argv, InstallWizard* wizard, InstallConfigurationList* list);
    ~InstallApplication() override;

    static InstallApplication* currentApplication();
    // Throws InstallShutdownException once the user has confirmed Cancel.
    static void checkShutdown();

    // Runs until the end; the exit status.
    int run();

    Mode mode() const { return mode_; }
    InstallWizard* wizard() const { return wizard_; }
    InstallConfigurationList* configurationList() const { return list_; }
    int exitAction() const { return exitAction_; }
    int exitStatus() const { return exitStatus_; }
    bool shutdownRequested() const { return shutdownRequested_; }
    const QList<InstallWizardDialog*>& history() const { return history_; }

    // 1 while an operation runs, 2 on the completion and failure pages, 0 otherwise.
    virtual int installationState() const = 0;

    // The installer's own files, deleted when the run ends with exit action 2.
    QStringList uninstallFiles;

public slots:
    virtual void start();
    void setMode(InstallApplication::Mode mode);
    virtual void quit();
    virtual void onHelpClicked(InstallWizardDialog* page);
    virtual void onBackClicked(InstallWizardDialog* page);
    virtual void onNextClicked(InstallWizardDialog* page);
    virtual void onCancelClicked(InstallWizardDialog* page);
    void onAboutToShow(InstallWizardDialog* page);

signals:
    void modeChanged(InstallApplication::Mode mode);

protected:
    // Runs a slot's work: an InstallException shows the "Installation Error" box and ends the run,
    // InstallShutdownException ends it quietly.
    template <class Work>
    void guarded(Work&& work);
    void installationError(const QString& message);
    void requestShutdown();
    void setExitAction(int action) { exitAction_ = action; }
    void setExitStatus(int status) { exitStatus_ = status; }
    void clearHistory() { history_.clear(); }
    // Operations that keep the window alive count here: the run ends only once they have unwound.
    struct Operation {
        explicit Operation(InstallApplication* application) : app(application) { ++app->operations_; }
        ~Operation() { --app->operations_; }
        InstallApplication* app;
    };

private:
    void removeInstallerFiles();

    InstallWizard* wizard_;
    InstallConfigurationList* list_;
    QList<InstallWizardDialog*> history_;
    Mode mode_ = Typical;
    int exitAction_ = 1;
    int exitStatus_ = 1;
    int operations_ = 0;
    bool shutdownRequested_ = false;
    bool looping_ = false;  // run() is in the event loop
};

class InstallStandardInstallerApplication : public InstallApplication {
    Q_OBJECT
public:
    enum Page {
        WelcomePage = 1,
        DestinationPage = 2,
        ProgramFolderPage = 3,
        AssociateFilesPage = 4,
        EnvironmentVariablesPage = 5,
        OptionalPage = 6,
        ConfigurationPage = 7,
        CustomSetupPage = 8,
        StartInstallationPage = 10,
        StartRemovalPage = 11,
        StartModifyPage = 12,
        StartRepairPage = 13,
        ProgressPage = 14,
        CompletePage = 15,
        FailedPage = 16,
        HelpPage = 17,
        LicensePage = 18,
    };

    InstallStandardInstallerApplication(int argc, char** argv, InstallWizard* wizard,
                                        InstallStandardInstallerConfigurationList* list, const QString& licence);

    int installationState() const override;
    virtual int pageFor(int id, Mode mode);

    bool installProduct();
    bool removeProduct();
    void showProgress(int kind);
    void showComplete(const QString& text);
    void showFailed(const QString& text);

public slots:
    void start() override;
    void onNextClicked(InstallWizardDialog* page) override;
    void onHelpClicked(InstallWizardDialog* page) override;

private:
    struct Outcome {
        bool started = false;    // an operation ran: the state file is written
        bool succeeded = false;  // and it ended on the completion page
    };
    void next(InstallWizardDialog* page);
    void nextInstall(int page, Outcome& outcome);
    void nextMaintenance(int page, Outcome& outcome);
    void operate(Outcome& outcome, bool (InstallStandardInstallerApplication::*operation)());
    // Finish on the completion or failure page: the exit action and status, then the end.
    void finish(bool completed);
    void startMaintenance();
    bool destinationAccepted();
    bool modifyProduct();
    // The end of an operation's walk: the completion page when it went through and no item failed.
    bool conclude(bool walked, const char* done, const char* failed);
    bool repairProduct();
    // Written before an installation's walk; put back as they were when it does not complete.
    void writeRegistrationValues();
    class RegistrationGuard;
    void showPage(int id);
    // The completion or failure page, titled by the mode, with the text.
    void showEnd(int id, const QString& text);
    int checkListEntries(int id) const;
    int currentPageId() const;
    void saveStateAfter(bool succeeded);

    InstallStandardInstallerConfigurationList* standardList_;
};

// The product's installer: the standard one with nothing of its own.
class KelvaneInstallerApplication : public InstallStandardInstallerApplication {
    Q_OBJECT
public:
    using InstallStandardInstallerApplication::InstallStandardInstallerApplication;

public slots:
    void onCancelClicked(InstallWizardDialog* page) override { InstallApplication::onCancelClicked(page); }
};

// The licence text built into the program ("License.htm"), empty when there is none.
QString builtInLicence();
