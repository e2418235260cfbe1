/*
 * Runs the installing and removing of support packages from the user interface, and shows the
 * pages that describe them. Both commands follow one path: choose() gets the files,
 * SupportPackages does the work while PackageMessageBoxes puts its questions to the user, and then
 * the page cache is dropped, the package view refreshed and a note sent to the status line. The
 * commands and showPackagesPage() share the cache, by default a single instance, so a caller that
 * supplies its own must give the same one to both.
 */
#include "ide/projectui/packagecommands.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>

#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/options/filedialog.h"
#include "ide/projectui/projectuihost.h"
#include "project/projectsystem.h"

namespace {

const QString kCaption = QStringLiteral("Install Package");

// Empty when there are no main window services.
QString installation()
{
    if (MainWindowServices* m = mainWindowServices())
        return m->installationDirectory();
    return QString();
}

}  // namespace

// Enter means No, so a newer file is not overwritten by a hasty key press. Escape, or any result
// other than Yes or No, counts as Cancel.
PackageQuestions::Answer PackageMessageBoxes::overwriteNewer(const QString& dest)
{
    QMessageBox box(QMessageBox::Warning, kCaption, dest + QStringLiteral(" exists and is dated later than package file - overwrite?"),
                    QMessageBox::No | QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (runMessageBox(box)) {
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    default: return Cancel;
    }
}

// Cancel is both the default and the Escape answer, so going on after an error takes a deliberate
// OK.
PackageQuestions::Answer PackageMessageBoxes::error(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, kCaption, text, QMessageBox::Cancel | QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return runMessageBox(box) == QMessageBox::Ok ? Ok : Cancel;
}

void PackageMessageBoxes::information(const QString& caption, const QString& text)
{
    showMessageBox(parent, QMessageBox::Information, caption, text);
}

void PackageMessageBoxes::refused(const QString& text)
{
    showMessageBox(parent, QMessageBox::Critical, kCaption, text);
}

// A null cache selects the shared one. An empty directory is kept as it is, and each command then
// asks for the installation directory when it runs.
PackageCommands::PackageCommands(QWidget* window, const QString& installationDirectory, PackagesPageCache* pages)
    : QObject(window), window(window), root(installationDirectory), cache(pages ? pages : &PackagesPageCache::instance())
{
}

// Returns an empty list when nothing was chosen, which both commands take as a reason to stop. If
// pick is set it replaces the file dialog and receives the same start directory.
QStringList PackageCommands::choose(const QString& caption, const QString& okText)
{
    cache->invalidate();
    EnvironmentSettings* s = EnvironmentSettings::instance();
    const QString start = s ? s->packageDirectory()->valueText() : QString();
    QStringList files;
    if (pick) {
        files = pick(window, caption, okText, start);
    } else {
        FileDialog dialog(this, "package-dialog");
        dialog.addFilter(QStringLiteral("*.kvq"), QStringLiteral("Support Package Files"));
        files = dialog.getFileNames(true, true, false, start, QString(), caption, okText);
    }
    // Remembers the first file's directory as the start for next time; an empty choice leaves the
    // setting alone.
    if (!files.isEmpty() && s)
        s->packageDirectory()->setValue(QFileInfo(files.first()).absolutePath());
    return files;
}

// The text is kept in lastNote even when there is no main window to show it.
void PackageCommands::status(const QString& text)
{
    lastNote = text;
    if (MainWindowServices* m = mainWindowServices())
        m->statusMessage(MainWindowServices::NoteMessage, text);
}

void PackageCommands::installPackage()
{
    const QStringList files = choose(QStringLiteral("Install Target Support Packages"), QStringLiteral("&Install"));
    if (files.isEmpty())
        return;
    PackageMessageBoxes boxes(window);
    SupportPackages packages(root.isEmpty() ? installation() : root);
    const SupportPackages::Outcome outcome = packages.install(files, boxes);
    // Dropped before the check for a stopped run, since some packages may have been installed by
    // then, and before viewPackages(), which would otherwise risk showing old pages.
    cache->invalidate();
    if (outcome.stopped)
        return;
    ProjectUiHost* host = projectUiHost();
    if (host)
        host->viewPackages();
    // Only what was installed counts: a refused file is not a package.
    status(outcome.done == 1 ? QStringLiteral("1 Package Successfully Installed")
                             : QString::number(outcome.done) + QStringLiteral(" Packages Successfully Installed"));
    // An open solution is loaded again after an install, provided the host agrees to leave it.
    // Removing packages does not reload it.
    ProjectSystem* ps = ProjectSystem::instance();
    const QString solution = ps ? ps->solutionFilePath() : QString();
    if (host && !solution.isEmpty() && host->canExit(kCaption))
        host->loadSolution(solution);
}

// Takes the same steps as installPackage() up to the status note, for the removal of the chosen
// packages.
void PackageCommands::unInstallPackage()
{
    const QStringList files = choose(QStringLiteral("Remove Target Support Packages"), QStringLiteral("&Remove"));
    if (files.isEmpty())
        return;
    PackageMessageBoxes boxes(window);
    SupportPackages packages(root.isEmpty() ? installation() : root);
    const SupportPackages::Outcome outcome = packages.remove(files, boxes);
    cache->invalidate();
    if (outcome.stopped)
        return;
    if (ProjectUiHost* host = projectUiHost())
        host->viewPackages();
    status(outcome.done == 1 ? QStringLiteral("1 Package Successfully Removed")
                             : QString::number(outcome.done) + QStringLiteral(" Packages Successfully Removed"));
}

// Returns false, leaving the browser and title untouched, for an address that is not a packages
// page, so the caller can handle it in another way.
bool showPackagesPage(QTextBrowser* browser, const QString& address, PackagesPageCache* pages, QString* title)
{
    // Links on the pages write "dynamic:\\packages\<title>": backslashes read as slashes.
    QString text = address;
    // With this, "dynamic:\\packages\Foo" parses as scheme "dynamic", host "packages" and path
    // "/Foo"; mid(1) below then leaves "Foo". An address without a path gets the "Installed
    // Packages" page.
    text.replace(u'\\', u'/');
    const QUrl url(text);
    if (url.scheme() != QLatin1String("dynamic") || url.host() != QLatin1String("packages"))
        return false;
    QString t = url.path().mid(1);
    if (t.isEmpty())
        t = QStringLiteral("Installed Packages");
    browser->setHtml((pages ? pages : &PackagesPageCache::instance())->page(t));
    // Comes after setHtml(), which replaces the document's title along with its content.
    browser->setDocumentTitle(t);
    if (title)
        *title = t;
    return true;
}
