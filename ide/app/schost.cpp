/*
 * Carries requests from source control to the main window and its explorer, and wires the two
 * together at start-up. The host is a child of the window but holds it through a guarded pointer,
 * so requests arriving after the window is gone do nothing or go on without a parent. Refreshes
 * are also skipped when there is no explorer.
 */
#include "ide/app/schost.h"

#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/varnelwindow.h"
#include "ide/editors/diffview/diffdocument.h"
#include "ide/projectui/projectwindow.h"
#include "ide/scc/scshowstatuswindow.h"
#include "ide/scc/sourcecontrolprompts.h"
#include "ide/scc/sourcecontrolsettings.h"

MainSourceControlHost::MainSourceControlHost(VarnelWindow* window) : QObject(window), window(window) {}

void MainSourceControlHost::saveOpenEditor(const QString& path)
{
    // A file that is not open in an editor needs no saving here.
    if (window)
        if (Edit* editor = window->findEditor(Path(path)))
            editor->save();
}

void MainSourceControlHost::saveSolution()
{
    if (window)
        window->saveSolution();
}

void MainSourceControlHost::showFileDifferences(const QString& left, const QString& leftTitle, const QString& right,
                                                const QString& rightTitle, QWidget* parent)
{
    DiffDialog::compareFiles(left, leftTitle, right, rightTitle, parent ? parent : window.data());
}

void MainSourceControlHost::refreshSourceControlStatus()
{
    if (ProjectWindow* explorer = window ? window->projectWindow() : nullptr)
        explorer->refreshSourceControlStatus();
}

void MainSourceControlHost::rebuildProjectExplorer()
{
    if (ProjectWindow* explorer = window ? window->projectWindow() : nullptr)
        explorer->refresh();
}

void MainSourceControlHost::updateSourceControlActions()
{
    if (window)
        window->updateSCActions();
}

void startSourceControl(VarnelWindow* window)
{
    // The callback holds its own guarded pointer, because the installed prompts are not tied to
    // the window's lifetime here.
    installWidgetSourceControlPrompts([window = QPointer<VarnelWindow>(window)](const QString& text) {
        if (window)
            window->noteSourceControl(text);
    });
    auto* host = new MainSourceControlHost(window);
    if (auto* status = qobject_cast<SCShowStatusWindow*>(GuiRegistry::find(QStringLiteral("SCStatusWindow"))))
        status->setHost(host);
    auto* handler = new SourceControlSettingsHandler(EnvironmentSettings::instance(), window->sessions(), host, host);
    // Started last: it can make the provider at once, and by then the prompts are installed and
    // the status window, if registered, has its host.
    handler->start();
}
