/*
 * Lists the files and solutions below the project explorer's current item with their source
 * control status, and runs commands on them. Rows are rebuilt from the status stored in the items,
 * so each command calls the provider, refreshes that item's status and then has the list rebuilt.
 * The tool buttons work on the ticked rows through forTicked(), the context menu on the row under
 * the mouse; both use the same confirm, add and remove methods, except that the Get Latest button
 * asks its own questions. The valid flag delays rebuilding while the window is hidden, and
 * suspended holds it back during a batch.
 */
#include "ide/scc/scshowstatuswindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

#include "core/settings/environment_settings.h"
#include "core/widgets/messagebox.h"
#include "ide/actions/actions.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/scc/core/statuswalk.h"
#include "ide/scc/sourcecontrolhost.h"
#include "project/projectelement.h"

namespace {

// The six tool buttons: text, the command whose icon they show.
struct ButtonRow {
    const char* text;
    ActionId icon;
};
// The order is shared with the pressed table in the constructor and with the constants that index
// buttons in updateButtons(); a new or moved row has to change in all of them.
const ButtonRow kButtons[] = {
    {"Add To Source Control", ActionId::SourceControlAddToSourceControl},
    {"Remove From Source Control", ActionId::SourceControlRemoveFromSourceControl},
    {"Check Out", ActionId::SourceControlCheckOut},
    {"Undo Check Out", ActionId::SourceControlUndoCheckOut},
    {"Get Latest", ActionId::SourceControlGetLatest},
    {"Check In", ActionId::SourceControlCheckIn},
};

QIcon iconOf(ActionId id)
{
    // Without the action table, or without the action, the button or menu entry just gets an empty
    // icon.
    Actions* table = Actions::instance();
    return table && table->action(id) ? table->action(id)->icon() : QIcon();
}

QString shownPath(SourceControlItem* item)
{
    // Gives the text of the File column and also the start of each question, which is why the
    // question texts begin with a space.
    return item && item->element() ? item->element()->path().nativePath() : QString();
}

const QColor kDifferentColor(255, 0, 0);

}  // namespace

// ---- SCListItem

SCListItem::SCListItem(SCShowStatusWindow* window, QTreeWidget* list, SourceControlItem* item)
    : VarnelListViewItem(list), window(window), projectItem(item)
{
    const SourceControlStatus& s = item->sourceControlStatus();
    // The row is already in the list here, so the changes below emit itemChanged. The constructing
    // flag makes the window ignore them; without it the buttons would be worked out again while
    // the list is still being filled.
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setText(0, shownPath(item));
    setText(1, statusText(s.controlled, s.checkedOut, s.oldVersion));
    if (s.controlled && s.different)
        setTextColor(kDifferentColor);
    // Rows start ticked, so a rebuild also drops the ticks the user had taken away.
    setCheckState(0, Qt::Checked);
    constructing = false;
}

QString SCListItem::statusText(bool controlled, bool checkedOut, bool oldVersion)
{
    if (!controlled)
        return QStringLiteral("not controlled");
    if (!checkedOut)
        return QString();
    // An old version shows only on a checked out file; a controlled file that is merely out of
    // date has an empty status text.
    return oldVersion ? QStringLiteral("checked out (old)") : QStringLiteral("checked out");
}

// ---- construction

SCShowStatusWindow::SCShowStatusWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_sc_status_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(6);

    tools = new QToolBar(QStringLiteral("Source Control Status Toolbar"), this);
    tools->setMovable(false);
    tools->addSeparator();
    // Entry i handles the button made from kButtons[i].
    void (SCShowStatusWindow::*const pressed[])() = {
        &SCShowStatusWindow::addPressed,      &SCShowStatusWindow::removePressed,
        &SCShowStatusWindow::checkOutPressed, &SCShowStatusWindow::undoCheckOutPressed,
        &SCShowStatusWindow::getLatestPressed, &SCShowStatusWindow::checkInPressed};
    for (int i = 0; i < 6; ++i) {
        const QString text = QString::fromLatin1(kButtons[i].text);
        QAction* a = tools->addAction(iconOf(kButtons[i].icon), text);
        a->setToolTip(text);
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, pressed[i]);
        buttons[i] = a;
    }
    tools->addSeparator();
    filterBox = new QComboBox(tools);
    // The index of the chosen text is passed to addItems() as the filter, so the order has to
    // follow the constants tested there.
    filterBox->addItems({QStringLiteral("Any"), QStringLiteral("Checked Out"), QStringLiteral("Different"),
                         QStringLiteral("Not Controlled")});
    tools->addWidget(filterBox);
    auto* stretch = new QWidget(tools);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(stretch);
    layout->addWidget(tools);

    view = new VarnelListView(this, "SCStatusList");
    view->setColumnCount(2);
    view->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Status")});
    view->setRootIsDecorated(false);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    view->setSorting(0, true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(view);

    // activated comes only from the user and also when the same entry is chosen again, which then
    // rebuilds the list.
    connect(filterBox, &QComboBox::activated, this, &SCShowStatusWindow::activated);
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QTreeWidgetItem* row = view->itemAt(position);
        contextMenuRequested(row, view->viewport()->mapToGlobal(position), row ? view->columnAt(position.x()) : -1);
    });
    // Ticking or unticking a row changes which commands apply. Changes in the Status column and
    // those made by a row's own constructor are left out.
    connect(view, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        auto* item = dynamic_cast<SCListItem*>(row);
        if (item && column == 0 && !item->isConstructing())
            updateButtons();
    });
}

// ---- refreshing

void SCShowStatusWindow::invalidate()
{
    // forTicked() rebuilds once at its end, so a call that arrives during its loop can be dropped
    // without losing the update.
    if (suspended)
        return;
    // A hidden window only notes that its rows are out of date; showEvent() then brings them up to
    // date.
    valid = false;
    if (isVisible())
        refresh();
}

void SCShowStatusWindow::show() { QWidget::show(); }

void SCShowStatusWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void SCShowStatusWindow::refresh()
{
    if (valid)
        return;
    rebuild();
    valid = true;
}

void SCShowStatusWindow::rebuild()
{
    // Does not look at valid or set it: refresh() and forTicked() do that themselves. Existing
    // rows are deleted, so no caller may use a row pointer afterwards. Without a project explorer
    // or a current item the list ends up empty.
    view->suspendSorting();
    view->clear();
    addItems(projectExplorer ? projectExplorer->currentItem() : nullptr, filterBox->currentIndex());
    view->resumeSorting();
    updateButtons();
}

void SCShowStatusWindow::activated(int) { rebuild(); }

void SCShowStatusWindow::addItems(SourceControlItem* item, int filter)
{
    if (!item)
        return;
    // Other kinds get no row, but their children are still visited below. The same holds for an
    // item the filter turns down: a solution that fails the filter can still have its files
    // listed.
    if (item->isSolutionKind() || item->isFileKind()) {
        const SourceControlStatus& s = item->sourceControlStatus();
        bool admitted = false;
        switch (filter) {
        case Any: admitted = true; break;
        // The stored flags count only for a controlled item, so both filters test controlled
        // first.
        case CheckedOut: admitted = s.controlled && s.checkedOut; break;
        case Different: admitted = s.controlled && s.different; break;
        case NotControlled: admitted = !s.controlled; break;
        }
        if (admitted)
            new SCListItem(this, view, item);
    }
    for (int i = 0; i < item->childCount(); ++i)
        addItems(item->child(i), filter);
}

QList<SourceControlItem*> SCShowStatusWindow::tickedItems() const
{
    // Returns the items and not the rows, so the result outlives a rebuild of the list.
    QList<SourceControlItem*> items;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (auto* row = dynamic_cast<SCListItem*>(view->topLevelItem(i)); row && row->isTicked())
            items << row->item();
    return items;
}

void SCShowStatusWindow::updateButtons()
{
    // Starts from all buttons off, so the early return without a provider, or with nothing ticked,
    // leaves them off.
    for (QAction* b : buttons)
        b->setEnabled(false);
    SourceCodeControlSystemInterface* provider = sourceControl();
    if (!provider)
        return;
    bool anyControlled = false, anyCheckedOut = false, anyNotControlled = false;
    for (SourceControlItem* item : tickedItems()) {
        const SourceControlStatus& s = item->sourceControlStatus();
        anyControlled = anyControlled || s.controlled;
        anyCheckedOut = anyCheckedOut || (s.controlled && s.checkedOut);
        anyNotControlled = anyNotControlled || !s.controlled;
    }
    // One controlled file among the ticked ones is enough to rule out Add. With one uncontrolled
    // file and one controlled file that is not checked out, Remove, Get Latest and Check Out are
    // on; if the second is checked out, Undo Check Out and Check In replace Check Out. Add needs a
    // selection with no controlled file at all.
    if (anyControlled) {
        buttons[RemoveButton]->setEnabled(true);
        buttons[GetLatestButton]->setEnabled(true);
        if (provider->checkOutSupported()) {
            buttons[UndoCheckOutButton]->setEnabled(anyCheckedOut);
            buttons[CheckInButton]->setEnabled(anyCheckedOut);
            buttons[CheckOutButton]->setEnabled(!anyCheckedOut);
        } else {
            // A provider without check-out has no checked out state to wait for, so Check In
            // depends on control alone.
            buttons[CheckInButton]->setEnabled(true);
        }
    } else if (anyNotControlled) {
        buttons[AddButton]->setEnabled(true);
    }
}

// ---- questions

int SCShowStatusWindow::ask(const QString& caption, SourceControlItem* item, const QString& text, bool withYesAll)
{
    // No is both the default and the Escape button, so a question dismissed by key counts as a
    // refusal. Callers compare with Yes, and YesAll can come back only when withYesAll is set.
    VarnelMessageBox box(caption, shownPath(item) + text, VarnelMessageBox::Information, VarnelMessageBox::Yes,
                         int(VarnelMessageBox::No) | VarnelMessageBox::Default | VarnelMessageBox::Escape,
                         withYesAll ? int(VarnelMessageBox::YesAll) : 0, nullptr, this);
    box.setTextFormat(Qt::PlainText);
    if (withYesAll)
        box.setButtonText(2, QStringLiteral("Yes&All"));
    return box.exec();
}

bool SCShowStatusWindow::askComment(const QString& caption, QString& comment)
{
    bool ok = false;
    // OK on an empty line returns true with an empty comment; only a cancel stops the command.
    comment = QInputDialog::getText(this, caption, QStringLiteral("Comment:"), QLineEdit::Normal, QString(), &ok);
    return ok;
}

bool SCShowStatusWindow::commentOnCheckOut() const
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    // Without settings the answer is false, and the check-out goes ahead with an empty comment.
    return settings && settings->sourceCodeControlCommentOnCheckout()->boolValue();
}

void SCShowStatusWindow::refreshItem(SourceControlItem* item)
{
    // Has to run after the provider call, since the list, the buttons and later questions read the
    // stored status and not the server.
    if (projectExplorer)
        projectExplorer->updateSourceControlStatus(item, false, false);
    else
        updateSourceControlStatus(item, false, false);
}

// ---- the commands

bool SCShowStatusWindow::confirmGetLatest(SourceControlItem* item, bool checkedOut, bool different)
{
    const QString caption = QStringLiteral("Get Latest Version");
    // At most one question is asked: a file both checked out and different gets the first. The
    // result is false only when the user declines; the provider returns nothing here, so a failed
    // call still gives true.
    if (checkedOut) {
        if (ask(caption, item, QStringLiteral(" is checked out.\nAre you sure you want to get latest version?\n")) !=
            VarnelMessageBox::Yes)
            return false;
    } else if (different) {
        if (ask(caption, item, QStringLiteral(" is different.\nAre you sure you want to get latest version?\n")) !=
            VarnelMessageBox::Yes)
            return false;
    }
    if (SourceCodeControlSystemInterface* provider = sourceControl())
        provider->getLatest(item->element());
    refreshItem(item);
    return true;
}

bool SCShowStatusWindow::confirmCheckOut(SourceControlItem* item, bool checkedOut, const QString& comment)
{
    const QString caption = QStringLiteral("Check Out");
    // A read-only file that is not checked out is replaced without a question, and so is one that
    // the user agrees to check out again.
    bool replace = true;
    if (checkedOut) {
        if (ask(caption, item, QStringLiteral(" is checked out.\nAre you sure you want to check it out again?\n")) !=
            VarnelMessageBox::Yes)
            return false;
    } else if (item->element()->path().isWritable()) {
        // No here does not cancel: the file is still checked out, but replace is false and the
        // provider is told to keep the local copy.
        replace = ask(caption, item, QStringLiteral(" is writeable.\nDo you want to overwrite it?\n")) ==
                  VarnelMessageBox::Yes;
    }
    if (SourceCodeControlSystemInterface* provider = sourceControl())
        provider->checkOut(item->element(), comment, replace);
    refreshItem(item);
    return true;
}

bool SCShowStatusWindow::confirmCheckIn(SourceControlItem* item, bool different, bool oldVersion,
                                        const QString& comment)
{
    const QString caption = QStringLiteral("Check In");
    // The old version question is put only for a changed file, where a merge matters; an unchanged
    // old file gets the first question alone.
    if (!different) {
        if (ask(caption, item, QStringLiteral(" has not changed.\nAre you sure you want to check it in?\n")) !=
            VarnelMessageBox::Yes)
            return false;
    } else if (oldVersion) {
        if (ask(caption, item,
                QStringLiteral(" was checked out from an old version.\nHave you merged with the latest "
                               "version?\nProceed with check in?\n")) != VarnelMessageBox::Yes)
            return false;
    }
    if (SourceCodeControlSystemInterface* provider = sourceControl())
        provider->checkIn(item->element(), comment);
    refreshItem(item);
    return true;
}

bool SCShowStatusWindow::confirmUndoCheckOut(SourceControlItem* item, bool different)
{
    // The provider is told to replace the local copy, so a changed file would lose its edits; an
    // unchanged one needs no question.
    if (different && ask(QStringLiteral("Undo Check Out"), item,
                         QStringLiteral(" is different.\nAre you sure you want to undo?\n")) != VarnelMessageBox::Yes)
        return false;
    if (SourceCodeControlSystemInterface* provider = sourceControl())
        provider->undoCheckOut(item->element(), true);
    refreshItem(item);
    return true;
}

bool SCShowStatusWindow::addFile(SourceControlItem* item, const QString& comment)
{
    // The provider adds what is on disk, so unsaved edits are written first: the open editor for a
    // file, the solution for any other kind.
    if (mainHost) {
        if (item->element()->kind == ProjectElement::File)
            mainHost->saveOpenEditor(item->element()->path().nativePath());
        else
            mainHost->saveSolution();
    }
    if (SourceCodeControlSystemInterface* provider = sourceControl())
        provider->addFiles(item->element(), comment);
    refreshItem(item);
    // True whatever the provider did, so a batch goes on to the next file.
    return true;
}

bool SCShowStatusWindow::removeFile(SourceControlItem* item)
{
    if (SourceCodeControlSystemInterface* provider = sourceControl())
        provider->removeFile(item->element());
    refreshItem(item);
    return true;
}

void SCShowStatusWindow::showSourceControlDifferences(SourceControlItem* item, const QString& repositoryPath)
{
    SourceCodeControlSystemInterface* provider = sourceControl();
    if (!provider)
        return;
    // An empty path means that no copy could be fetched, and then there is nothing to compare or
    // remove.
    const QString copy = provider->getTemporaryCopy(item->element());
    if (copy.isEmpty())
        return;
    const QString working = item->element()->path().nativePath();
    if (mainHost)
        mainHost->showFileDifferences(copy, repositoryPath, working, working, this);
    // The copy goes as soon as showFileDifferences() returns, so that call has to be done with the
    // file by then. It is also removed when there is no host to show it.
    removeTemporaryCopy(copy);
}

// ---- the tool buttons

template <class Command>
void SCShowStatusWindow::forTicked(Command command)
{
    // The items are collected before the first command, so the batch covers what was ticked at the
    // press. A command that returns false ends the loop; files already handled stay handled.
    const QList<SourceControlItem*> items = tickedItems();
    suspended = true;
    for (SourceControlItem* item : items)
        if (!command(item))
            break;
    suspended = false;
    // The rebuild runs even after an early stop, because some files may have changed. A window
    // hidden by now stays invalid and is rebuilt when next shown.
    valid = false;
    rebuild();
    valid = isVisible();
}

void SCShowStatusWindow::addPressed()
{
    QString comment;
    // The comment is asked once, before the loop, and goes with each file; a cancel touches none
    // of them.
    if (!askComment(QStringLiteral("Add To Source Control"), comment))
        return;
    forTicked([&](SourceControlItem* item) { return addFile(item, comment); });
}

void SCShowStatusWindow::removePressed()
{
    forTicked([&](SourceControlItem* item) { return removeFile(item); });
}

void SCShowStatusWindow::checkOutPressed()
{
    QString comment;
    // The setting is tested first, so with it off no question appears and the comment stays empty.
    if (commentOnCheckOut() && !askComment(QStringLiteral("Check Out"), comment))
        return;
    forTicked([&](SourceControlItem* item) {
        // The result is dropped on purpose of the loop: declining one file skips it and the next
        // one is still offered. Check In and Undo Check Out do the same.
        confirmCheckOut(item, item->sourceControlStatus().checkedOut, comment);
        return true;
    });
}

void SCShowStatusWindow::undoCheckOutPressed()
{
    forTicked([&](SourceControlItem* item) {
        confirmUndoCheckOut(item, item->sourceControlStatus().different);
        return true;
    });
}

void SCShowStatusWindow::checkInPressed()
{
    QString comment;
    if (!askComment(QStringLiteral("Check In"), comment))
        return;
    forTicked([&](SourceControlItem* item) {
        const SourceControlStatus& s = item->sourceControlStatus();
        // The flags are passed by value, so the refresh at the end of confirmCheckIn() cannot
        // change them midway.
        confirmCheckIn(item, s.different, s.oldVersion, comment);
        return true;
    });
}

void SCShowStatusWindow::getLatestPressed()
{
    const QString caption = QStringLiteral("Get Latest Version");
    // Lives outside the command so that one Yes All covers the rest of the batch, for both
    // questions: given on a checked out first file, it also silences the question for a different
    // second one.
    bool yesToAll = false;
    forTicked([&](SourceControlItem* item) {
        const SourceControlStatus& s = item->sourceControlStatus();
        // Stays Yes for a file that is neither checked out nor different, which is fetched without
        // a question.
        int answer = VarnelMessageBox::Yes;
        if (s.checkedOut && !yesToAll)
            answer = ask(caption, item, QStringLiteral(" is checked out.\nAre you sure you want to get latest version?\n"),
                         true);
        else if (s.different && !yesToAll)
            answer = ask(caption, item, QStringLiteral(" is different.\nAre you sure you want to get latest version?\n"),
                         true);
        if (answer == VarnelMessageBox::YesAll)
            yesToAll = true;
        else if (answer != VarnelMessageBox::Yes)
            return false;
        if (SourceCodeControlSystemInterface* provider = sourceControl())
            provider->getLatest(item->element());
        refreshItem(item);
        return true;
    });
}

// ---- the context menu

namespace {
// Stored as each menu action's data and read back in contextMenuRequested().
enum Entry { Add, Remove, CheckOut, UndoCheckOut, CheckIn, Differences, GetLatest };
}

VarnelPopupMenu* SCShowStatusWindow::makeContextMenu(QTreeWidgetItem* row)
{
    auto* listItem = dynamic_cast<SCListItem*>(row);
    SourceCodeControlSystemInterface* provider = sourceControl();
    // A click beside the rows gives a null row, which the cast passes on as null. The caller owns
    // the menu returned further down.
    if (!listItem || !provider)
        return nullptr;
    const SourceControlStatus& s = listItem->item()->sourceControlStatus();
    auto* menu = new VarnelPopupMenu(this, "SCStatusContextMenu");
    auto entry = [&](Entry e, const char* text, ActionId icon) {
        menu->addAction(iconOf(icon), QString::fromLatin1(text))->setData(int(e));
    };
    if (!s.controlled) {
        entry(Add, "Add To Source Control", ActionId::SourceControlAddToSourceControl);
        return menu;
    }
    // Remove is left out for a checked out file, which has to be checked in or undone first.
    if (!provider->checkOutSupported()) {
        entry(CheckIn, "Check In", ActionId::SourceControlCheckIn);
        entry(Remove, "Remove From Source Control", ActionId::SourceControlRemoveFromSourceControl);
    } else if (s.checkedOut) {
        entry(CheckIn, "Check In", ActionId::SourceControlCheckIn);
        entry(UndoCheckOut, "Undo Check Out", ActionId::SourceControlUndoCheckOut);
    } else {
        entry(CheckOut, "Check Out", ActionId::SourceControlCheckOut);
        entry(Remove, "Remove From Source Control", ActionId::SourceControlRemoveFromSourceControl);
    }
    // A file that matches the latest version has nothing to compare or fetch, so it gets neither
    // entry.
    if (s.different || s.oldVersion) {
        entry(Differences, "Show Differences...", ActionId::SourceControlShowDiffs);
        entry(GetLatest, "Get Latest Version", ActionId::SourceControlGetLatest);
    }
    return menu;
}

void SCShowStatusWindow::contextMenuRequested(QTreeWidgetItem* row, const QPoint& position, int)
{
    const std::unique_ptr<VarnelPopupMenu> menu(makeContextMenu(row));
    if (!menu)
        return;
    // A non-null menu proves that the row is an SCListItem. The item is taken before exec(), whose
    // event loop may let invalidate() rebuild the list and delete the row.
    SourceControlItem* item = static_cast<SCListItem*>(row)->item();
    // A copy, because the commands refresh the item's status while the flags and repositoryPath
    // are still in use.
    const SourceControlStatus s = item->sourceControlStatus();
    QAction* chosen = menu->exec(position);
    if (!chosen)
        return;
    QString comment;
    switch (Entry(chosen->data().toInt())) {
    case Add:
        if (askComment(QStringLiteral("Add To Source Control"), comment))
            addFile(item, comment);
        break;
    case Remove: removeFile(item); break;
    case Differences: showSourceControlDifferences(item, s.repositoryPath); break;
    case CheckIn:
        if (askComment(QStringLiteral("Check In"), comment))
            confirmCheckIn(item, s.different, s.oldVersion, comment);
        break;
    case CheckOut:
        // With the setting off the first test is true and the comment question is skipped.
        if (!commentOnCheckOut() || askComment(QStringLiteral("Check Out"), comment))
            confirmCheckOut(item, s.checkedOut, comment);
        break;
    case UndoCheckOut: confirmUndoCheckOut(item, s.different); break;
    case GetLatest: confirmGetLatest(item, s.checkedOut, s.different); break;
    }
    // Reached after each chosen entry, even one the user then cancelled; only a dismissed menu
    // leaves rows and ticks as they were.
    rebuild();
}
