// The explorer's structural edits: add, remove, rename, cut, copy and paste, each applied to the tree
// and through the project system to the solution, and recorded for undo and redo.
#include "ide/projectui/projectwindow.h"

#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectuihost.h"

#include "core/widgets/messagebox.h"
#include "project/projectsystem.h"

namespace {

ProjectSystem& projects() { return *ProjectSystem::instance(); }

// Escape is tied to No whichever button is the default, so dismissing the box counts as a refusal.
// Removal passes false to preselect No, while the duplicate-file questions pass true.
bool askYesNo(QWidget* parent, const QString& caption, const QString& text, bool yesIsDefault)
{
    const int yes = int(VarnelMessageBox::Yes) | (yesIsDefault ? int(VarnelMessageBox::Default) : 0);
    const int no = int(VarnelMessageBox::No) | int(VarnelMessageBox::Escape) | (yesIsDefault ? 0 : int(VarnelMessageBox::Default));
    return VarnelMessageBox::warning(parent, caption, text, yes, no) == VarnelMessageBox::Yes;
}

// Another file of the project with the same path as the node.
bool holdsFileLike(ProjectElement* project, ProjectElement* file)
{
    // The node itself is skipped because paste() calls this after inserting its copy, which would
    // otherwise match its own path.
    for (ProjectElement* other : ProjectSystem::fileElements(project))
        if (other != file && other->path() == file->path())
            return true;
    return false;
}

}  // namespace

void ProjectWindow::pushRecord(const ProjectEditRecord& record)
{
    undoStack.append(record);
    redoStack.clear();  // what was undone cannot be redone after a new edit
}

// Detaches the item from both tree and solution but destroys neither: putBack() later inserts the
// same item and element again, so both must outlive their removal. Until then removedItems holds
// the item.
void ProjectWindow::takeOut(ProjectItem* parent, ProjectItem* item)
{
    parent->removeChild(item);
    projects().removeElement(item->element(), false);
    parent->updateText();
    removedItems.append(item);
}

// The inverse of takeOut(). The item leaves removedItems because the tree holds it again; no
// former position among its siblings is passed on.
void ProjectWindow::putBack(ProjectItem* parent, ProjectItem* item)
{
    parent->addChild(item);
    projects().insertElement(parent->element(), item->element());
    parent->updateText();
    removedItems.removeOne(item);
}

// Undoing a record does the opposite of its operation, redoing does it again; a rename swaps the
// names either way, so the record then holds the one to put back next.
void ProjectWindow::replay(QList<ProjectEditRecord>& from, QList<ProjectEditRecord>& to, bool undoing)
{
    if (from.isEmpty())
        return;
    ProjectEditRecord record = from.takeLast();
    if (record.operation == ProjectEditRecord::Rename) {
        // In a Rename record, parent is the renamed item itself and item is null. After renaming A
        // to B the record holds A; undo restores A and stores B, and redo then applies B and
        // stores A.
        const QString now = record.parent->element()->name();
        projects().renameElement(record.parent->element(), record.name);
        record.parent->updateText();
        record.name = now;
    } else if ((record.operation == ProjectEditRecord::Remove) == undoing) {
        putBack(record.parent, record.item);
    } else {
        takeOut(record.parent, record.item);
    }
    to.append(record);
    keepActiveItem();
    refresh();
}

void ProjectWindow::undo() { replay(undoStack, redoStack, true); }

void ProjectWindow::redo() { replay(redoStack, undoStack, false); }

// Removes without asking and without calling refresh(); del() does the asking, and both del() and
// cut() refresh afterwards. An item with no parent is left alone, since the undo record needs a
// parent to put it back under.
void ProjectWindow::removeSelectedItem()
{
    ProjectItem* item = currentItem();
    auto* parent = item ? static_cast<ProjectItem*>(item->parent()) : nullptr;
    if (!item || !parent || !item->element())
        return;
    list->cancelRename();
    projects().removeElement(item->element(), false);
    // The parent was read beforehand because removeChild() leaves the item without one. The item
    // stays allocated, as the record pushed next and removedItems both point to it.
    parent->removeChild(item);
    pushRecord({parent, item, QString(), ProjectEditRecord::Remove});
    removedItems.append(item);
    if (item->kind() == ProjectItem::ProjectKind || item->kind() == ProjectItem::SolutionKind)
        parent->updateText();
    // Removing a file or folder just moves the selection to its parent. Removing a project or
    // solution that is, or contains, the active item needs a new active project; the search runs
    // after the removal, so it cannot find the one just taken out. With no project left, the
    // signal carries null.
    if (item->kind() == ProjectItem::FolderKind || item->kind() == ProjectItem::FileKind) {
        list->setCurrentItem(parent);
    } else if (activeItem && item->isSameOrDescendant(activeItem)) {
        activeItem = nullptr;
        ProjectItem* first = ProjectItem::findFirstProject(list);
        if (first) {
            first->setBold(true);
            activeItem = first;
            list->setCurrentItem(first);
        }
        emit activeProjectChanged(first ? first->element() : nullptr);
    }
    if (ProjectUiHost* host = projectUiHost())
        host->refreshDebugState();
}

void ProjectWindow::del()
{
    ProjectItem* item = currentItem();
    // A solution can be removed only when it is a link inside another one.
    if (!item || !item->element() || (item->kind() == ProjectItem::SolutionKind && !item->isLinkedSolution()))
        return;
    const bool children = item->childCount() > 0;
    QString question;
    // A question left empty means no confirmation: files and empty folders go at once, and undo
    // can bring them back. A folder with children, a project or a linked solution asks first, for
    // example "the project 'App' and all its contents?".
    switch (item->kind()) {
    case ProjectItem::FolderKind:
        if (children)
            question = "the folder '" + item->text(0) + "' and all its contents?";
        break;
    case ProjectItem::ProjectKind:
        question = "the project '" + item->text(0) + (children ? "' and all its contents?" : "'?");
        break;
    case ProjectItem::SolutionKind: question = "the link to solution '" + item->text(0) + "'?"; break;
    default: break;
    }
    if (!question.isEmpty() &&
        !askYesNo(window(), QStringLiteral("Confirm removal"),
                  QStringLiteral("Are you sure you want to remove ") + question, false))
        return;
    removeSelectedItem();
    refresh();
}

void ProjectWindow::remove() { del(); }

void ProjectWindow::copy()
{
    ProjectElement* element = currentElement();
    if (!element)
        return;
    // The clipboard owns a separate clone of the whole subtree, so later edits to the original, or
    // its removal by cut(), do not change what gets pasted. The previous clone is freed here.
    delete clipboardElement;
    clipboardElement = ProjectElement::cloneTree(element);
    refresh();
}

void ProjectWindow::cut()
{
    if (!canCut())
        return;
    // Copying must come first, because removeSelectedItem() moves the selection and copy() works
    // on whatever is current.
    copy();
    removeSelectedItem();
    refresh();
}

void ProjectWindow::paste()
{
    ProjectItem* item = currentItem();
    if (!canPaste())
        return;
    ProjectElement* destination = item->element();
    // Pasting clones the clipboard again, so the same content can be pasted repeatedly as
    // independent elements.
    ProjectElement* copy = ProjectElement::cloneTree(clipboardElement);
    // The copy enters the solution before the duplicate checks, which is why they exclude it and
    // why a refusal has to remove it again.
    projects().insertElement(destination, copy);
    item->updateText();
    if (copy->kind == ProjectElement::File) {
        ProjectElement* project = ProjectSystem::projectOf(destination);
        if (project && holdsFileLike(project, copy) &&
            !askYesNo(window(), QStringLiteral("File already in project"),
                      QStringLiteral("The file ") + copy->name() + QStringLiteral(" is already in the project - continue"),
                      true)) {
            // True is passed here, unlike the removals that can be undone: the copy has no tree
            // item or undo record yet, so nothing could bring it back.
            projects().removeElement(copy, true);
            item->updateText();
            return;
        }
    } else if (ProjectElement::hasChildNamed(destination, copy->name(), copy)) {
        // Elements other than files are renamed instead of questioned. If "Lib" is taken, "Copy of
        // Lib" is tried, then "Copy (2) Lib", "Copy (3) Lib" and so on until no sibling has the
        // name.
        const QString name = copy->name();
        QString fresh = QStringLiteral("Copy of ") + name;
        for (int n = 2; ProjectElement::hasChildNamed(destination, fresh, copy); ++n)
            fresh = QStringLiteral("Copy (%1) ").arg(n) + name;
        projects().renameElement(copy, fresh);
    }
    ProjectItem* made = addElementItem(copy, item);
    item->updateText();
    refresh();
    updateSourceControlStatus(made, true, false);
    pushRecord({item, made, QString(), ProjectEditRecord::Add});
}

void ProjectWindow::rename() { list->rename(currentItem()); }

void ProjectWindow::itemRenamed(QTreeWidgetItem* treeItem, int, const QString& text)
{
    auto* item = static_cast<ProjectItem*>(treeItem);
    ProjectElement* element = item ? item->element() : nullptr;
    if (!element)
        return;
    // Empty or unchanged text and a name used by a sibling all leave the element as it was;
    // updateText() below then brings the label back in line with it. An element without a parent
    // has no siblings to check.
    ProjectElement* parent = element->parent;
    if (!text.isEmpty() && text != element->name()) {
        if (parent && ProjectElement::hasChildNamed(parent, text, element)) {
            VarnelMessageBox::warning(window(), QStringLiteral("Rename error"), text + QStringLiteral(" is already in use"),
                                      int(VarnelMessageBox::Ok) | VarnelMessageBox::Default | VarnelMessageBox::Escape);
        } else {
            // The record is pushed before the rename because it needs the old name.
            pushRecord({item, nullptr, element->name(), ProjectEditRecord::Rename});
            projects().renameElement(element, text);
        }
    }
    item->updateText();
    refresh();
}

ProjectItem* ProjectWindow::addFileItem(ProjectItem* item, const QString& path)
{
    if (!item || !item->element())
        return nullptr;
    ProjectElement* project = ProjectSystem::projectOf(item->element());
    // The check comes before anything is added, so a refusal leaves no element to withdraw, unlike
    // in paste().
    if (project && ProjectSystem::containsFile(project, Path(path)) &&
        !askYesNo(window(), QStringLiteral("File already in project"),
                  QStringLiteral("The file ") + path + QStringLiteral(" is already in the project - continue"), true))
        return nullptr;
    ProjectElement* file = projects().addFileByFilter(item->element(), path);
    // The filter may place the file in a folder below the chosen element, so the tree item goes
    // under whichever node matches the file's actual parent, or under the given item if none is
    // found.
    ProjectItem* parent = file->parent == item->element() ? item : findNode(file->parent, item);
    if (!parent)
        parent = item;
    // The second argument is the current last child, or null when there are no children, so the
    // new item follows its siblings.
    ProjectItem* made = makeItem(parent, parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr, file);
    pushRecord({parent, made, QString(), ProjectEditRecord::Add});
    list->setCurrentItem(made);
    list->scrollToItem(made);
    updateSourceControlStatus(made, false, false);
    return made;
}

// Takes back an addition as if it had not been made: its Add record is dropped, so a later undo
// cannot take the item out a second time, and no redo record is created.
void ProjectWindow::withdrawAddedItem(ProjectItem* item)
{
    auto* parent = item ? static_cast<ProjectItem*>(item->parent()) : nullptr;
    if (!parent)
        return;
    for (qsizetype i = undoStack.size() - 1; i >= 0; --i)
        if (undoStack[i].operation == ProjectEditRecord::Add && undoStack[i].item == item) {
            undoStack.removeAt(i);
            break;
        }
    takeOut(parent, item);
    list->setCurrentItem(parent);
    refresh();
}

ProjectItem* ProjectWindow::addFolderItem(ProjectItem* item, const QString& name, const QString& filter)
{
    if (!item || !item->element())
        return nullptr;
    ProjectElement* folder = projects().addFolder(item->element(), name, filter);
    // If the returned folder is already shown under this item, that item is reused and no record
    // is pushed, so undo will not remove a folder that was there before.
    for (int i = 0; i < item->childCount(); ++i)
        if (static_cast<ProjectItem*>(item->child(i))->element() == folder)
            return static_cast<ProjectItem*>(item->child(i));
    ProjectItem* made = makeItem(item, item->childCount() ? item->child(item->childCount() - 1) : nullptr, folder);
    pushRecord({item, made, QString(), ProjectEditRecord::Add});
    return made;
}

void ProjectWindow::newFolderClicked()
{
    if (!newFolderAvailable())
        return;
    ProjectItem* folder = addFolderItem(currentItem(), QStringLiteral("New Folder"), QString());
    refresh();
    list->setCurrentItem(folder);
    // The folder is already recorded as added, so a name accepted by itemRenamed() becomes a
    // second record: the first undo restores "New Folder", the next removes the folder.
    list->rename(folder);
}

// Only the tree side is done here, with no insertion into the solution: the element must already
// have its parent set, and that parent must have a tree item, or null is returned.
ProjectItem* ProjectWindow::addProjectElement(ProjectElement* element)
{
    ProjectItem* parent = element ? findItem(element->parent) : nullptr;
    if (!parent)
        return nullptr;
    ProjectItem* made = addElementItem(element, parent);
    parent->updateText();
    pushRecord({parent, made, QString(), ProjectEditRecord::Add});
    setActiveItem(made);
    return made;
}
