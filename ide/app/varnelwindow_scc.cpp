// The Source Control menu: each command acts on the project explorer's current item through the
// Source Control Status window, which asks the user about risky cases and calls the provider.
// Documents are saved before a file goes to the repository and reloaded after it came back from it.
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

#include "core/settings/environment_settings.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/actions.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/varnelwindow.h"
#include "ide/editors/codeedit/edit.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "ide/scc/core/statuswalk.h"
#include "ide/scc/scshowstatuswindow.h"
#include "project/projectsystem.h"

namespace {

SCShowStatusWindow* statusWindow()
{
    return qobject_cast<SCShowStatusWindow*>(GuiRegistry::find(QStringLiteral("SCStatusWindow")));
}

bool optionOn(OptionId id)
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    return settings && settings->option(id)->boolValue();
}

// The comment of an operation: asked for only when the option says so. False when cancelled.
bool askComment(QWidget* parent, OptionId id, const QString& caption, QString& comment)
{
    comment.clear();
    if (!optionOn(id))
        return true;
    bool ok = false;
    comment = QInputDialog::getText(parent, caption, QStringLiteral("Comment:"), QLineEdit::Normal, QString(), &ok);
    return ok;
}

}  // namespace

SourceControlItem* VarnelWindow::currentSourceControlItem() const
{
    ProjectItem* item = explorer ? explorer->currentItem() : nullptr;
    return item ? item->sourceControl() : nullptr;
}

void VarnelWindow::logOutSourceControl()
{
    SourceCodeControlSystemInterface* provider = sourceControl();
    if (!provider)
        return;
    provider->logout();
    if (SCShowStatusWindow* status = statusWindow())
        status->invalidate();
}

void VarnelWindow::updateSCActions()
{
    if (!table)
        return;
    SourceControlItem* item = currentSourceControlItem();
    SourceCodeControlSystemInterface* provider = sourceControl();
    const bool ready = item && provider && provider->isLoggedIn();
    table->SourceControlConnect->setEnabled(item && provider);
    table->SourceControlRefreshStatus->setEnabled(ready);
    table->SourceControlShowStatus->setEnabled(ready);

    bool add = false, checkIn = false, checkOut = false, latest = false, remove = false, diffs = false,
         history = false, undo = false;
    if (ready) {
        const SourceControlStatus& s = item->sourceControlStatus();
        if (s.controlled) {
            if (provider->checkOutSupported()) {
                checkIn = undo = s.checkedOut;
                checkOut = !s.checkedOut;
            } else {
                checkIn = true;
            }
            latest = diffs = s.different || s.oldVersion;
            remove = history = true;
        } else {
            add = item->itemKind() == SourceControlItem::FileKind || item->itemKind() == SourceControlItem::ProjectKind;
        }
    }
    table->SourceControlAddToSourceControl->setEnabled(add);
    table->SourceControlCheckIn->setEnabled(checkIn);
    table->SourceControlCheckOut->setEnabled(checkOut);
    table->SourceControlGetLatest->setEnabled(latest);
    table->SourceControlRemoveFromSourceControl->setEnabled(remove);
    table->SourceControlShowDiffs->setEnabled(diffs);
    table->SourceControlShowHistory->setEnabled(history);
    table->SourceControlUndoCheckOut->setEnabled(undo);
}

void VarnelWindow::openSourceCodeControlSystem()
{
    SourceCodeControlSystemInterface* provider = sourceControl();
    if (!provider)
        return;
    provider->login();
    refreshSourceControlStatus();
}

void VarnelWindow::refreshSourceControlStatus()
{
    if (explorer) {
        explorer->refreshSourceControlStatus();
        explorer->refresh();
    }
    updateSCActions();
}

void VarnelWindow::sourceControlRefresh()
{
    if (explorer)
        explorer->refresh();
    if (SCShowStatusWindow* status = statusWindow())
        status->invalidate();
    updateSCActions();
}

void VarnelWindow::saveForSourceControl(SourceControlItem* item, bool solutionOnly)
{
    if (item->isFileKind()) {
        // The saved file may differ from the repository now: its status is asked again, so that
        // the check-in does not take it for unchanged.
        if (Edit* editor = findEditor(item->element()->path()); editor && editor->isModified() && editor->save() &&
                                                                 explorer)
            explorer->sourceControlExplorer()->updateSourceControlStatus(item, false, false);
    } else if (!solutionOnly || item->isSolutionKind()) {
        saveSolution();
    }
}

void VarnelWindow::reloadAfterSourceControl(SourceControlItem* item)
{
    ProjectElement* element = item->element();
    if (element->kind == ProjectElement::File) {
        if (Edit* editor = findEditor(element->path()))
            editor->load(element->path());
    } else if (element->kind == ProjectElement::Solution) {
        // The solution's file is read before the explorer's items go with the old solution.
        const QString path = element->path().nativePath();
        if (canExit(QStringLiteral("Reload")))
            loadSolution(path);
    }
}

void VarnelWindow::getLatest()
{
    SourceControlItem* item = currentSourceControlItem();
    SCShowStatusWindow* status = statusWindow();
    if (!item || !status)
        return;
    const SourceControlStatus s = item->sourceControlStatus();
    if (!status->confirmGetLatest(item, s.checkedOut, s.different))
        return;
    sourceControlRefresh();
    // The refresh may have rebuilt the tree: the current item is the one to reload.
    if (SourceControlItem* now = currentSourceControlItem())
        reloadAfterSourceControl(now);
}

void VarnelWindow::checkOut()
{
    SourceControlItem* item = currentSourceControlItem();
    SCShowStatusWindow* status = statusWindow();
    if (!item || !status)
        return;
    QString comment;
    if (!askComment(this, OptionId::sourceCodeControlCommentOnCheckout, QStringLiteral("Check Out"), comment))
        return;
    if (status->confirmCheckOut(item, item->sourceControlStatus().checkedOut, comment))
        sourceControlRefresh();
}

void VarnelWindow::addToSourceControl()
{
    SourceControlItem* item = currentSourceControlItem();
    SCShowStatusWindow* status = statusWindow();
    if (!item || !status)
        return;
    QString comment;
    if (!askComment(this, OptionId::sourceCodeControlCommentOnAdd, QStringLiteral("Add To Source Code Control"),
                    comment))
        return;
    if (status->addFile(item, comment))
        sourceControlRefresh();
}

void VarnelWindow::checkInTo()
{
    SourceControlItem* item = currentSourceControlItem();
    SCShowStatusWindow* status = statusWindow();
    if (!item || !status)
        return;
    saveForSourceControl(item, false);
    // Saving may have rebuilt the tree.
    item = currentSourceControlItem();
    if (!item)
        return;
    QString comment;
    if (!askComment(this, OptionId::sourceCodeControlCommentOnCheckin, QStringLiteral("Check In"), comment))
        return;
    const SourceControlStatus s = item->sourceControlStatus();
    if (status->confirmCheckIn(item, s.different, s.oldVersion, comment))
        sourceControlRefresh();
}

void VarnelWindow::undoCheckOut()
{
    SourceControlItem* item = currentSourceControlItem();
    SCShowStatusWindow* status = statusWindow();
    if (!item || !status)
        return;
    if (!status->confirmUndoCheckOut(item, item->sourceControlStatus().different))
        return;
    sourceControlRefresh();
    if (SourceControlItem* now = currentSourceControlItem())
        reloadAfterSourceControl(now);
}

void VarnelWindow::removeFromSourceControl()
{
    SourceControlItem* item = currentSourceControlItem();
    SCShowStatusWindow* status = statusWindow();
    if (item && status && status->removeFile(item))
        sourceControlRefresh();
}

void VarnelWindow::showDifferences()
{
    SourceControlItem* item = currentSourceControlItem();
    SCShowStatusWindow* status = statusWindow();
    if (!item || !status)
        return;
    saveForSourceControl(item, true);
    if ((item = currentSourceControlItem()))
        status->showSourceControlDifferences(item, item->sourceControlStatus().repositoryPath);
}

std::optional<bool> VarnelWindow::checkOutSolutionToSave(const QString& path)
{
    SourceCodeControlSystemInterface* provider = sourceControl();
    ProjectItem* top = explorer ? explorer->getTopProjectItem() : nullptr;
    SCShowStatusWindow* status = statusWindow();
    if (solutionSaveRetry || !provider || !provider->isLoggedIn() || !top || !status)
        return std::nullopt;
    QString repositoryPath;
    bool checkedOut = false, different = false, oldVersion = false;
    if (!provider->fileStatus(top->element(), repositoryPath, checkedOut, different, oldVersion))
        return std::nullopt;

    QMessageBox box(QMessageBox::Warning, QFileInfo(path).fileName() + QStringLiteral(" read-only"),
                    path + QStringLiteral("\nThis file is read-only and under source control. Proceed with check out?"),
                    QMessageBox::NoButton, this);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    runMessageBox(box);
    if (box.clickedButton() != ok)
        return false;
    QString comment;
    if (!askComment(this, OptionId::sourceCodeControlCommentOnCheckout, QStringLiteral("Check Out"), comment))
        return false;
    SourceControlItem* item = top->sourceControl();
    if (!status->confirmCheckOut(item, checkedOut, comment))
        return false;
    // One retry only: a file still read-only after the check-out ends in the plain error.
    ++solutionSaveRetry;
    const bool saved = saveSolution();
    if (explorer)
        explorer->refreshSourceControlStatus();
    solutionSaveRetry = 0;
    return saved;
}
