#include "installer/installapplication.h"

#include "installer/installconfiguration.h"
#include "installer/installexceptions.h"
#include "installer/installfileitems.h"
#include "installer/installmacros.h"
#include "installer/installpages.h"
#include "installer/installquestions.h"
#include "installer/installsystemitems.h"
#include "installer/installwizard.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <exception>

namespace {

InstallApplication* current = nullptr;

const QString kStateFile = QStringLiteral("$(InstallerDir)/IConf.xml");

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

// ---- the application

template <class Work>
void InstallApplication::guarded(Work&& work)
{
    try {
        work();
    } catch (const InstallShutdownException&) {
        requestShutdown();
    } catch (const InstallUserCancelException&) {
        requestShutdown();
    } catch (const InstallException& e) {
        installationError(e.message);
    } catch (const std::exception& e) {
        installationError(QString::fromLocal8Bit(e.what()));
    }
}

InstallApplication::InstallApplication(int argc, char** argv, InstallWizard* wizard, InstallConfigurationList* list)
    : wizard_(wizard), list_(list)
{
    if (argc > 0 && argv[0] &&
        QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().contains(QLatin1String("uninstall"), Qt::CaseInsensitive))
        mode_ = Remove;
    if (argc > 1 && argv[1]) {
        const QByteArray switch1(argv[1]);
        if (switch1 == "-modify")
            mode_ = Modify;
        else if (switch1 == "-remove")
            mode_ = Remove;
        else if (switch1 == "-repair")
            mode_ = Repair;
    }
    if (wizard_) {
        connect(wizard_, &InstallWizard::cancelClicked, this, &InstallApplication::onCancelClicked);
        connect(wizard_, &InstallWizard::backClicked, this, &InstallApplication::onBackClicked);
        connect(wizard_, &InstallWizard::nextClicked, this, &InstallApplication::onNextClicked);
        connect(wizard_, &InstallWizard::helpClicked, this, &InstallApplication::onHelpClicked);
        connect(wizard_, &InstallWizard::aboutToShow, this, &InstallApplication::onAboutToShow);
    }
    if (list_)
        connect(this, &InstallApplication::modeChanged, list_, &InstallConfigurationItem::checkWillInstallBelow);
    current = this;
    emit modeChanged(mode_);
}

InstallApplication::~InstallApplication()
{
    delete wizard_;
    if (current == this)
        current = nullptr;
    if (exitAction_ == 2)
        removeInstallerFiles();
}

InstallApplication* InstallApplication::currentApplication() { return current; }

void InstallApplication::checkShutdown()
{
    if (current && current->shutdownRequested_)
        throw InstallShutdownException();
}

int InstallApplication::run()
{
    if (wizard_)
        wizard_->setFocus();
    guarded([this] { start(); });
    if (!shutdownRequested_) {
        looping_ = true;
        QCoreApplication::exec();
        looping_ = false;
    }
    return exitStatus_;
}

void InstallApplication::start() {}

void InstallApplication::setMode(Mode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    emit modeChanged(mode);
}

void InstallApplication::quit() { throw InstallShutdownException(); }

void InstallApplication::requestShutdown()
{
    shutdownRequested_ = true;
    // A running operation meets the request at its next item and unwinds; the loop ends after.
    if (operations_ == 0 && looping_)
        QCoreApplication::exit(exitStatus_);
}

void InstallApplication::installationError(const QString& message)
{
    exitStatus_ = 1;
    try {
        messageBox(QStringLiteral("Installation Error"),
                   escaped(message) + QStringLiteral(".<p>Click OK to terminate installation"),
                   InstallCheckMessageBox::Ok, InstallCheckMessageBox::Ok);
    } catch (...) {
        // The box could not be made (its caption did not expand): the run ends all the same.
    }
    requestShutdown();
}

void InstallApplication::onHelpClicked(InstallWizardDialog*) {}

void InstallApplication::onBackClicked(InstallWizardDialog*)
{
    guarded([this] {
        if (history_.size() < 2)
            return;
        history_.removeLast();
        InstallWizardDialog* previous = history_.takeLast();
        wizard_->showDialog(previous);
    });
}

void InstallApplication::onNextClicked(InstallWizardDialog*) {}

void InstallApplication::onCancelClicked(InstallWizardDialog* page)
{
    guarded([this, page] {
        const int state = installationState();
        if (state == 2) {
            // Closing the completion or failure page is its Finish.
            onNextClicked(page);
            return;
        }
        QString heading, sentence;
        switch (mode_) {
        case Modify:
            heading = QStringLiteral("The installation modify is not complete");
            sentence = QStringLiteral("Setup has not modified $(Product).");
            break;
        case Repair:
            heading = QStringLiteral("The installation repair is not complete");
            sentence = QStringLiteral("Setup has not repaired $(Product).");
            break;
        case Remove:
            heading = QStringLiteral("The installation removal is not complete");
            sentence = QStringLiteral("Setup has not removed $(Product).");
            break;
        default:
            heading = QStringLiteral("The installation is not complete");
            sentence = QStringLiteral("Setup has not installed $(Product).");
            break;
        }
        const QString text =
            state == 1 ? sentence + QStringLiteral("<p>If you terminate the installation now, $(Product) may not work "
                                                   "properly.<p>Are you sure you want to terminate the installation?"
                                                   "<p>Click Yes to terminate installation or No to continue.")
                       : sentence + QStringLiteral("<p>Are you sure you want to terminate the installation?<p>Click "
                                                   "Yes to terminate or No to continue.");
        if (messageBox(heading, text, InstallCheckMessageBox::Yes | InstallCheckMessageBox::No,
                       InstallCheckMessageBox::Yes) == InstallCheckMessageBox::Yes)
            quit();
    });
}

void InstallApplication::onAboutToShow(InstallWizardDialog* page) { history_.append(page); }

void InstallApplication::removeInstallerFiles()
{
    // What the removal leaves for last: the installer's own files, then their folders.
    QString boundary;
    try {
        boundary = expandMacros(QStringLiteral("$(DestDir)"));
    } catch (const InstallException&) {
        return;
    }
    FolderCollector folders;
    for (const QString& file : uninstallFiles) {
        QString path;
        try {
            path = expandMacros(file);
        } catch (const InstallException&) {
            continue;
        }
        // Never through a link out of the installation.
        if (!reachedInside(path))
            continue;
        folders.add(path);
        QFile::remove(path);
    }
    folders.prune(boundary);
}

// ---- the standard application

InstallStandardInstallerApplication::InstallStandardInstallerApplication(
    int argc, char** argv, InstallWizard* wizard, InstallStandardInstallerConfigurationList* list,
    const QString& licence)
    : InstallApplication(argc, argv, wizard, list), standardList_(list)
{
    uninstallFiles = list->installerFileTargets();
    using D = InstallWizardDialog;
    const QString noSubtitle;
    const auto text = [this, &noSubtitle](const char* title, const char* body, const char* nextText, int flags) {
        return new InstallTextDialog(this, QLatin1String(title), noSubtitle, QLatin1String(body), flags,
                                     QLatin1String(nextText));
    };
    wizard->addDialog(text("Welcome",
                           "Welcome to the installer for $(Product).<p>The installer will allow you to install, "
                           "modify, repair or remove $(Product). To continue, click Next.",
                           "&Next>", D::BackDisabled),
                      WelcomePage);
    wizard->addDialog(new InstallChooseDestinationDialog(this), DestinationPage);
    wizard->addDialog(new InstallProgramFolderDialog(this), ProgramFolderPage);
    wizard->addDialog(new InstallAssociateFilesDialog(this), AssociateFilesPage);
    wizard->addDialog(new InstallEnvironmentVariablesDialog(this), EnvironmentVariablesPage);
    wizard->addDialog(new InstallOptionalDialog(this), OptionalPage);
    wizard->addDialog(new InstallConfigurationDialog(this), ConfigurationPage);
    wizard->addDialog(new InstallCustomSetupDialog(this), CustomSetupPage);
    wizard->addDialog(text("Start Installation", "To start installation of $(Product), click Install.", "&Install", 0),
                      StartInstallationPage);
    wizard->addDialog(
        text("Start Removal", "To start removal of $(Product), click Remove.", "&Remove", D::BackDisabled),
        StartRemovalPage);
    wizard->addDialog(text("Start Modify",
                           "To start modification of $(Product) $(Version) installation, click Modify.", "&Modify", 0),
                      StartModifyPage);
    wizard->addDialog(
        text("Start Repair", "To start repair of $(Product) $(Version) installation, click Repair.", "&Repair", 0),
        StartRepairPage);
    wizard->addDialog(new InstallProgressDialog(this), ProgressPage);
    wizard->addDialog(text("Installation Complete", "", "&Finish", D::BackDisabled | D::CancelDisabled), CompletePage);
    wizard->addDialog(text("Installation Failed", "", "&Finish", D::BackDisabled | D::CancelDisabled), FailedPage);
    wizard->addDialog(new InstallHelpDialog(this), HelpPage);
    if (!licence.isEmpty())
        wizard->addDialog(new InstallLicenseAgreementDialog(this, licence), LicensePage);
}

int InstallStandardInstallerApplication::pageFor(int id, Mode) { return id; }

int InstallStandardInstallerApplication::currentPageId() const
{
    return wizard() ? wizard()->dialogId(wizard()->currentDialog()) : -1;
}

int InstallStandardInstallerApplication::installationState() const
{
    const int page = currentPageId();
    if (page == ProgressPage)
        return 1;
    return (page == CompletePage || page == FailedPage) ? 2 : 0;
}

void InstallStandardInstallerApplication::showPage(int id) { wizard()->showDialog(id); }

int InstallStandardInstallerApplication::checkListEntries(int id) const
{
    auto* page = qobject_cast<InstallCheckBoxDialog*>(wizard()->dialog(id));
    return page ? page->entryCount() : 0;
}

void InstallStandardInstallerApplication::onHelpClicked(InstallWizardDialog*)
{
    guarded([this] { showPage(HelpPage); });
}

void InstallStandardInstallerApplication::onNextClicked(InstallWizardDialog* page)
{
    guarded([this, page] { next(page); });
}

void InstallStandardInstallerApplication::next(InstallWizardDialog* page)
{
    const int p = pageFor(wizard()->dialogId(page), mode());
    Outcome outcome;
    try {
        if (p == CompletePage || p == FailedPage)
            finish(p == CompletePage);
        else if (mode() <= Custom)
            nextInstall(p, outcome);
        else
            nextMaintenance(p, outcome);
    } catch (const InstallException& e) {
        showFailed(escaped(e.message));
    } catch (const InstallUserCancelException&) {
        const char* sentence = "Installation has been cancelled by user.";
        if (mode() == Modify)
            sentence = "Modify has been cancelled by user.";
        else if (mode() == Repair)
            sentence = "Repair has been cancelled by user.";
        else if (mode() == Remove)
            sentence = "Uninstall has been cancelled by user.";
        showFailed(QLatin1String(sentence));
    } catch (const InstallShutdownException&) {
        if (outcome.started)
            standardList_->saveState(kStateFile);
        throw;
    }
    if (outcome.started)
        saveStateAfter(outcome.succeeded);
}

void InstallStandardInstallerApplication::saveStateAfter(bool succeeded)
{
    // A completed removal writes nothing back into the folder it emptied.
    if (succeeded && mode() == Remove)
        return;
    QString error;
    if (!standardList_->saveState(kStateFile, &error) && succeeded)
        showFailed(escaped(error));
}

void InstallStandardInstallerApplication::nextInstall(int page, Outcome& outcome)
{
    for (int at = page;;) {
        switch (at) {
        case WelcomePage:
            if (wizard()->dialog(LicensePage))
                return showPage(LicensePage);
            at = LicensePage;
            continue;
        case LicensePage:
            if (auto* licence = qobject_cast<InstallLicenseAgreementDialog*>(wizard()->dialog(LicensePage)))
                if (!licence->accepted())
                    throw InstallException(QStringLiteral("License agreement not accepted"));
            if (checkListEntries(OptionalPage) > 0)
                return showPage(OptionalPage);
            at = OptionalPage;
            continue;
        case OptionalPage:
            return showPage(DestinationPage);
        case DestinationPage:
            if (destinationAccepted())
                showPage(ProgramFolderPage);
            return;
        case ProgramFolderPage:
            if (configurationList()->hasOptionalParts())
                return showPage(ConfigurationPage);
            at = ConfigurationPage;
            continue;
        case ConfigurationPage:
            if (mode() == Custom)
                return showPage(CustomSetupPage);
            at = CustomSetupPage;
            continue;
        case CustomSetupPage:
            if (checkListEntries(AssociateFilesPage) > 0)
                return showPage(AssociateFilesPage);
            at = AssociateFilesPage;
            continue;
        case AssociateFilesPage:
            if (checkListEntries(EnvironmentVariablesPage) > 0)
                return showPage(EnvironmentVariablesPage);
            at = EnvironmentVariablesPage;
            continue;
        case EnvironmentVariablesPage:
            return showPage(StartInstallationPage);
        case StartInstallationPage:
            return operate(outcome, &InstallStandardInstallerApplication::installProduct);
        default:
            return;
        }
    }
}

void InstallStandardInstallerApplication::nextMaintenance(int page, Outcome& outcome)
{
    if (page == CustomSetupPage && mode() == Modify)
        showPage(StartModifyPage);
    else if (page == StartRemovalPage && mode() == Remove)
        operate(outcome, &InstallStandardInstallerApplication::removeProduct);
    else if (page == StartModifyPage && mode() == Modify)
        operate(outcome, &InstallStandardInstallerApplication::modifyProduct);
    else if (page == StartRepairPage && mode() == Repair)
        operate(outcome, &InstallStandardInstallerApplication::repairProduct);
}

void InstallStandardInstallerApplication::operate(Outcome& outcome, bool (InstallStandardInstallerApplication::*operation)())
{
    outcome.started = true;
    Operation running(this);
    outcome.succeeded = (this->*operation)();
}

void InstallStandardInstallerApplication::finish(bool completed)
{
    // After a removal the installer's own files go last, when the run ends.
    setExitAction(!completed ? 0 : mode() == Remove ? 2 : 1);
    if (completed)
        setExitStatus(0);
    quit();
}

bool InstallStandardInstallerApplication::destinationAccepted()
{
    QString problem;
    try {
        problem = destinationProblem(expandMacros(QStringLiteral("$(DestDir)")));
    } catch (const InstallException& e) {
        problem = e.message;
    }
    if (problem.isEmpty())
        return true;
    messageBox(QStringLiteral("Invalid Destination Folder"), escaped(problem) + QLatin1Char('.'),
               InstallCheckMessageBox::Ok, InstallCheckMessageBox::Ok);
    return false;
}

void InstallStandardInstallerApplication::start()
{
    guarded([this] {
        if (mode() <= Custom)
            showPage(WelcomePage);
        else
            startMaintenance();
    });
}

void InstallStandardInstallerApplication::startMaintenance()
{
    Operation operation(this);
    InstallSettingKeyConfigurationItem* settings = standardList_->installerSettings();
    QString destination = settings->value(QStringLiteral("DestDir"), QString());
    if (destination.isEmpty()) {
        destination = QFileDialog::getExistingDirectory(
            nullptr, expandMacros(QStringLiteral("Please locate $(Product) folder.\n")),
            expandMacros(QStringLiteral("$(DestDir)")), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (destination.isEmpty())
            throw InstallException(expandMacros(QStringLiteral("$(Product) folder not located")));
    }
    const QString problem = destinationProblem(destination);
    if (!problem.isEmpty())
        throw InstallException(problem);
    setMacro(QStringLiteral("DestDir"), destination);
    // An empty record keeps the default: an empty source folder would make "$(SrcDir)/bin" the
    // system's /bin.
    for (const char* name : {"SrcDir", "ProgramFolderDir"}) {
        const QString value = settings->value(QLatin1String(name), QString());
        if (!value.isEmpty())
            setMacro(QLatin1String(name), value);
    }
    const QString state = expandMacros(kStateFile);
    if (QFileInfo::exists(state)) {
        QString error;
        if (!configurationList()->loadState(kStateFile, &error))
            throw InstallException(error);
    }
    showProgress(4);
    if (!configurationList()->checkInstalled())
        throw InstallException(QStringLiteral("Cannot check installation configuration"));
    // Each maintenance run starts on its own first page, with nothing to go back to.
    clearHistory();
    int first = StartRemovalPage;
    if (mode() == Modify)
        first = CustomSetupPage;
    else if (mode() == Repair)
        first = StartRepairPage;
    InstallWizardDialog* page = wizard()->dialog(first);
    page->setFlags(page->flags() | InstallWizardDialog::BackDisabled);
    showPage(first);
}

void InstallStandardInstallerApplication::writeRegistrationValues()
{
    InstallSettingKeyConfigurationItem* installer = standardList_->installerSettings();
    installer->setValue(QStringLiteral("DestDir"), QStringLiteral("$(DestDir)"));
    installer->setValue(QStringLiteral("SrcDir"), QStringLiteral("$(SrcDir)"));
    installer->setValue(QStringLiteral("ProgramFolderDir"), QStringLiteral("$(ProgramFolderDir)"));
    InstallSettingKeyConfigurationItem* uninstall = standardList_->uninstallSettings();
    uninstall->setValue(QStringLiteral("DisplayName"), QStringLiteral("$(Company) $(Product) $(Version)"));
    uninstall->setValue(QStringLiteral("UninstallString"), QStringLiteral("\"$(InstallerDir)/uninstall\" -remove"));
}

bool InstallStandardInstallerApplication::conclude(bool walked, const char* done, const char* failed)
{
    // An item that failed fails the run, also when the user went on past it.
    const bool ok = walked && configurationList()->failedItems().isEmpty();
    if (ok)
        showComplete(QLatin1String(done));
    else
        showFailed(QLatin1String(failed));
    return ok;
}

// The registration as it was before an installation wrote its own: put back when the installation
// does not complete (fails, or is cancelled), so that only a completed one is registered.
class InstallStandardInstallerApplication::RegistrationGuard {
public:
    explicit RegistrationGuard(InstallStandardInstallerConfigurationList* list)
        : list_(list),
          installer_(list->installerSettings()->recordedValues()),
          uninstall_(list->uninstallSettings()->recordedValues())
    {
    }
    ~RegistrationGuard()
    {
        if (completed)
            return;
        try {
            list_->installerSettings()->restoreValues(installer_);
            list_->uninstallSettings()->restoreValues(uninstall_);
        } catch (const InstallException&) {
            // The settings file cannot be written: the failure already shown stands.
        }
    }
    RegistrationGuard(const RegistrationGuard&) = delete;
    RegistrationGuard& operator=(const RegistrationGuard&) = delete;

    bool completed = false;

private:
    InstallStandardInstallerConfigurationList* list_;
    QHash<QString, QString> installer_;
    QHash<QString, QString> uninstall_;
};

bool InstallStandardInstallerApplication::installProduct()
{
    showProgress(0);
    RegistrationGuard registration(standardList_);
    writeRegistrationValues();
    configurationList()->clearFailures();
    registration.completed = conclude(configurationList()->install(), "$(Product) $(Version) has now been installed.",
                                      "$(Product) $(Version) has not been installed.");
    return registration.completed;
}

bool InstallStandardInstallerApplication::removeProduct()
{
    showProgress(1);
    configurationList()->clearFailures();
    return conclude(configurationList()->uninstall(), "$(Product) $(Version) had now been uninstalled.",
                    "$(Product) $(Version) has not been uninstalled.");
}

bool InstallStandardInstallerApplication::modifyProduct()
{
    showProgress(1);
    configurationList()->clearFailures();
    bool walked = configurationList()->uninstall();
    RegistrationGuard registration(standardList_);
    if (walked) {
        showProgress(0);
        writeRegistrationValues();
        walked = configurationList()->install();
    }
    registration.completed = conclude(walked, "The $(Product) $(Version) installation has now been modified.",
                                      "$(Product) $(Version) has not been modified successfully.");
    return registration.completed;
}

bool InstallStandardInstallerApplication::repairProduct()
{
    // Every source the repair puts back is found before anything is taken away: giving up here
    // leaves the installation as it was.
    standardList_->locateSources();
    if (!removeProduct())
        return false;
    return installProduct();
}

void InstallStandardInstallerApplication::showProgress(int kind)
{
    auto* progress = static_cast<InstallProgressDialog*>(wizard()->dialog(ProgressPage));
    progress->setMode(kind);
    progress->show();
    showPage(ProgressPage);
    QCoreApplication::processEvents();
}

void InstallStandardInstallerApplication::showComplete(const QString& text) { showEnd(CompletePage, text); }

void InstallStandardInstallerApplication::showFailed(const QString& text) { showEnd(FailedPage, text); }

void InstallStandardInstallerApplication::showEnd(int id, const QString& text)
{
    static const char* const titles[2][4] = {
        {"Installation Complete", "Modify Complete", "Repair Complete", "Uninstall Complete"},
        {"Installation Failed", "Modify Failed", "Repair Failed", "Uninstall Failed"},
    };
    auto* page = static_cast<InstallTextDialog*>(wizard()->dialog(id));
    page->setTitle(QLatin1String(titles[id == FailedPage][mode() >= Modify ? mode() - Modify + 1 : 0]), QString());
    page->setText(expandMacros(text + QStringLiteral("<p>Click Finish to terminate the installer.")));
    showPage(id);
}

QString builtInLicence()
{
    static const QString text = [] {
        QFile file(QStringLiteral(":/installer/License.htm"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return text;
}
