// Setup's window in each of its pages and its three questions, drawn by the real widgets.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdlib>
#include <vector>

#include "installer/installapplication.h"
#include "installer/installconfiguration.h"
#include "installer/installfileitems.h"
#include "installer/installmacros.h"
#include "installer/installpages.h"
#include "installer/installquestions.h"
#include "installer/installsystem.h"
#include "installer/installwizard.h"
#include "testsupport/shots.h"

namespace {

using S = InstallStandardInstallerApplication;
using B = InstallCheckMessageBox;

// The places of a user with a home of its own, and the macro table as Setup fills it.
void prepare()
{
    // The folder is static, so one temporary home serves each call and goes when the program ends.
    // The prefix variable is cleared below because a value inherited from the shell would put its
    // folder in front of the system paths the pages show.
    static QTemporaryDir home;
    ::setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config").constData(), 1);
    ::setenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/.local/share").constData(), 1);
    ::unsetenv(installsystem::kRootPrefixVariable);
    // The macro table is shared by the whole process, so what an earlier picture left in it, such
    // as the SrcDir set for the find-file question, has to go before the identity is filled in.
    InstallMacros::instance().clear();
    // Fixed names and a fixed version keep the pictures independent of the build's own identity,
    // which main() passes instead. The later arguments are patterns: "$(Company)/$(Product)
    // $(Version)" stands for "Brackwen Associates Limited/Orvanta for MSP430 1.4".
    setProductIdentity("Brackwen Associates Limited", "Orvanta for MSP430", "1.4", "/media/cdrom",
                       installsystem::programFilesDirectory() + "/$(Company)/$(Product) $(Version)",
                       "$(Company)/$(Product) $(Version)", "$(DestDir)/bin", "$(Company)/$(Product)");
    QApplication::setFont(installerFont());
}

// The applications live as long as the program: the shots program deletes only the windows.
struct Wizard {
    // Handed back to the shots program, which deletes it after the picture.
    ClassicInstallWizard* wizard;
    KelvaneInstallerApplication* app;
    // The list the application works on; the progress pictures emit its signals themselves.
    InstallConfigurationList* list;
};

// Builds the same wizard, list and application as main(), but never calls run(): the caller picks
// a page and shows it directly. A null list means the product's own. A list passed in must really
// be an InstallStandardInstallerConfigurationList, because the downcast below is not checked.
Wizard setup(InstallConfigurationList* list = nullptr, InstallApplication::Mode mode = InstallApplication::Typical)
{
    prepare();
    static std::vector<KelvaneInstallerApplication*> kept;
    auto* product = list ? static_cast<InstallStandardInstallerConfigurationList*>(list)
                         : new KelvaneInstallerConfigurationList;
    auto* wizard = new ClassicInstallWizard;
    // Static storage, so that argv still points at live memory for an application that outlasts
    // this call. The null after the name closes the array as argv requires, with a count of 1.
    static char name[] = "Setup";
    static char* argv[] = {name, nullptr};
    auto* app = new KelvaneInstallerApplication(1, argv, wizard, product, builtInLicence());
    // Set before the caller asks for a page, so that pages are shown with the mode already in
    // force.
    app->setMode(mode);
    kept.push_back(app);
    return {wizard, app, product};
}

// For pages that need no preparation. The result is the whole wizard window with the page in it,
// not the page alone.
QWidget* page(int id, InstallApplication::Mode mode = InstallApplication::Typical)
{
    Wizard w = setup(nullptr, mode);
    w.wizard->showDialog(id);
    return w.wizard;
}

// A list with one optional component and one environment variable, for the pages the product's
// own list leaves empty.
InstallStandardInstallerConfigurationList* demonstrationList()
{
    // setup() prepares too, but this list is its argument and so is built before setup() is
    // entered. The macros have to be in place by the time the items are constructed.
    prepare();
    auto* list = new InstallStandardInstallerConfigurationList;
    // The item pointers are not kept: each item is given its parent, and the tree is reached
    // through the list.
    auto* root = new InstallConfigurationItem(list, "$(Product) $(Version)", "$(Product) $(Version) Installation");
    new InstallConfigurationItem(root, "Example Projects", "Example projects for the MSP430F149 evaluation board", 3);
    new InstallConfigurationItem(root, "Device Headers", "Register headers of every MSP430 device", 3);
    new InstallSystemEnvironmentConfigurationItem(root, "PATH", "The folder of the tool programs");
    return list;
}

}  // namespace

KV_SHOT(welcome, "setup-01-welcome") { return page(S::WelcomePage); }

KV_SHOT(destination, "setup-02-destination") { return page(S::DestinationPage); }

KV_SHOT(programFolder, "setup-03-program-folder") { return page(S::ProgramFolderPage); }

KV_SHOT(associate, "setup-04-associate-files")
{
    Wizard w = setup();
    auto* p = qobject_cast<InstallCheckBoxDialog*>(w.wizard->dialog(S::AssociateFilesPage));
    // A current entry is chosen first, so that the picture shows the page with a row selected.
    p->list()->setCurrentItem(p->entry(0));
    w.wizard->showDialog(S::AssociateFilesPage);
    return w.wizard;
}

KV_SHOT(environment, "setup-05-environment-variables")
{
    Wizard w = setup(demonstrationList());
    w.wizard->showDialog(S::EnvironmentVariablesPage);
    return w.wizard;
}

KV_SHOT(optional, "setup-06-additional-components")
{
    Wizard w = setup(demonstrationList());
    auto* p = qobject_cast<InstallCheckBoxDialog*>(w.wizard->dialog(S::OptionalPage));
    p->entry(0)->setCheckState(0, Qt::Checked);
    p->list()->setCurrentItem(p->entry(0));
    w.wizard->showDialog(S::OptionalPage);
    return w.wizard;
}

KV_SHOT(configuration, "setup-07-configuration") { return page(S::ConfigurationPage); }

KV_SHOT(custom, "setup-08-custom-setup")
{
    Wizard w = setup(nullptr, InstallApplication::Custom);
    auto* p = qobject_cast<InstallCustomSetupDialog*>(w.wizard->dialog(S::CustomSetupPage));
    QTreeWidgetItem* root = p->tree()->topLevelItem(0);
    // The flag is set on the configuration item behind the tree entry, not on the entry, which is
    // why the page has to be updated before the picture shows the change.
    static_cast<CustomItem*>(root->child(2))->item()->setInstall(false);  // the libraries left out
    p->update();
    // A different row from the one left out is made current, so the selection does not cover the
    // changed entry.
    p->tree()->setCurrentItem(root->child(1));
    w.wizard->showDialog(S::CustomSetupPage);
    return w.wizard;
}

KV_SHOT(customMenu, "setup-08-custom-setup-menu")
{
    Wizard w = setup(nullptr, InstallApplication::Custom);
    auto* p = qobject_cast<InstallCustomSetupDialog*>(w.wizard->dialog(S::CustomSetupPage));
    QTreeWidgetItem* entry = p->tree()->topLevelItem(0)->child(3);
    p->tree()->setCurrentItem(entry);
    w.wizard->showDialog(S::CustomSetupPage);
    // The menu needs a place on the screen, so this picture shows the window itself and waits for
    // it to be exposed before any position is worked out.
    w.wizard->show();
    (void)QTest::qWaitForWindowExposed(w.wizard);
    // visualItemRect() answers in the viewport's coordinates, so the viewport and not the tree
    // maps the point to the screen. A row with left 20 and bottom 79 opens the menu at (32, 79) of
    // the viewport, just under its text.
    const QRect r = p->tree()->visualItemRect(entry);
    p->openMenu(p->tree()->viewport()->mapToGlobal(QPoint(r.left() + 12, r.bottom())));
    return w.wizard;
}

KV_SHOT(startInstall, "setup-10-start-installation") { return page(S::StartInstallationPage); }

KV_SHOT(startRemoval, "setup-11-start-removal") { return page(S::StartRemovalPage, InstallApplication::Remove); }

KV_SHOT(startModify, "setup-12-start-modify") { return page(S::StartModifyPage, InstallApplication::Modify); }

KV_SHOT(startRepair, "setup-13-start-repair") { return page(S::StartRepairPage, InstallApplication::Repair); }

KV_SHOT(progress, "setup-14-installing")
{
    Wizard w = setup();
    auto* p = qobject_cast<InstallProgressDialog*>(w.wizard->dialog(S::ProgressPage));
    p->setMode(0);
    p->show();
    w.wizard->showDialog(S::ProgressPage);
    QList<InstallConfigurationItem*> items;
    w.list->collectItems("InstallConfigurationItem", items);
    // Nothing is installed here. The list's signals are emitted by hand, in the order of a run:
    // eight items start and finish, and the next one is left halfway.
    for (int i = 0; i < 8; ++i) {
        emit w.list->starting(items[i]);
        emit w.list->finished(items[i]);
    }
    // In a system install the wanted item lies one place further on, so items[8] is passed over
    // without a signal and items[9] is the one shown in progress.
    InstallConfigurationItem* include = items[installsystem::isSystemScope() ? 9 : 8];
    emit w.list->starting(include);
    emit include->totalSteps(100);
    // progress() has two overloads: the number is the position, 62 of the 100 steps announced
    // above, and the text names the file being worked on.
    emit include->progress(62);
    emit include->progress(QStringLiteral("msp430/msp430f149.h"));
    return w.wizard;
}

KV_SHOT(checking, "setup-14-checking")
{
    Wizard w = setup(nullptr, InstallApplication::Remove);
    auto* p = qobject_cast<InstallProgressDialog*>(w.wizard->dialog(S::ProgressPage));
    p->setMode(4);
    p->show();
    w.wizard->showDialog(S::ProgressPage);
    // Emitted by hand as well, so the picture of a removal touches no file.
    emit w.list->skipped(12);
    return w.wizard;
}

KV_SHOT(complete, "setup-15-complete")
{
    Wizard w = setup();
    w.app->showComplete("$(Product) $(Version) has now been installed.");
    return w.wizard;
}

KV_SHOT(failed, "setup-16-failed")
{
    Wizard w = setup(nullptr, InstallApplication::Repair);
    w.app->showFailed("Cannot find file 'bin'");
    return w.wizard;
}

KV_SHOT(help, "setup-17-help") { return page(S::HelpPage); }

KV_SHOT(licence, "setup-18-licence") { return page(S::LicensePage); }

KV_SHOT(overwrite, "setup-question-overwrite")
{
    Wizard w = setup();
    w.wizard->showDialog(S::ProgressPage);
    // The box is a child of the wizard and is deleted with it. It is opened with show(), since
    // exec() would not return until somebody answered.
    auto* box = new B(w.wizard, "Older version of io430.h already exists",
                      "Do you want to overwrite \"/opt/Brackwen Associates Limited/Orvanta for MSP430 1.4/include/"
                      "io430.h\" with newer file?",
                      B::Yes | B::YesToAll | B::No | B::NoToAll | B::Cancel, B::Yes);
    box->show();
    return w.wizard;
}

KV_SHOT(driver, "setup-question-driver")
{
    Wizard w = setup();
    w.wizard->showDialog(S::ProgressPage);
    // The default button here is No, so that a plain Enter keeps the driver that is there; the
    // overwrite question above defaults to Yes.
    auto* box = new B(w.wizard, "Driver already installed",
                      "A driver named brackwen-msp430-fet has already been installed.<p>Do you want to replace this "
                      "driver? Click No to leave the existing driver installed or click Yes to replace the existing "
                      "driver.",
                      B::Yes | B::No, B::No);
    box->show();
    return w.wizard;
}

KV_SHOT(findFile, "setup-question-find-file")
{
    Wizard w = setup();
    w.wizard->showDialog(S::ProgressPage);
    // Has to follow setup(), which clears the macro table. With it "$(SrcDir)/bin" stands for
    // "/media/cdrom/bin".
    setMacro("SrcDir", "/media/cdrom");
    auto* dialog = new InstallFindFileDialog(w.wizard, "$(SrcDir)/bin");
    dialog->show();
    return w.wizard;
}

KV_SHOTS_MAIN()
