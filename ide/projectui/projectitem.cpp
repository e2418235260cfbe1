#include "ide/projectui/projectitem.h"

#include "ide/projectui/projectuihost.h"
#include "ide/projectui/projectuiicons.h"

#include "core/qt/textutil.h"
#include "core/widgets/displayutil.h"
#include "project/buildproperties.h"
#include "project/filetypes/filetype.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

QString activeConfiguration = QStringLiteral("Common");

FileType* typeOf(const QString& path)
{
    ProjectUiHost* host = projectUiHost();
    return host ? host->fileType(path) : nullptr;
}

}  // namespace

// ---- ProjectItem

ProjectItem::ProjectItem(QTreeWidget* view, QTreeWidgetItem* after, ProjectElement* element)
    : VarnelListViewItem(view, after)
{
    setElement(element);
    init();
}

ProjectItem::ProjectItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, ProjectElement* element)
    : VarnelListViewItem(parent, after)
{
    setElement(element);
    init();
}

ProjectItem::ProjectItem(QTreeWidgetItem* parent, const QString& text, int kind) : VarnelListViewItem(parent)
{
    itemKind = kind;
    if (kind == OutputKind) {
        outputPath = text;
        itemName = QFileInfo(text).fileName();
        type = typeOf(itemName);
        setText(0, itemName);
    } else {
        itemName = text;
        setText(0, text);
    }
}

void ProjectItem::init()
{
    if (itemKind == SolutionKind || itemKind == ProjectKind || itemKind == FolderKind)
        setFlags(flags() | Qt::ItemIsEditable);
    else
        setFlags(flags() & ~Qt::ItemIsEditable);
}

void ProjectItem::setElement(ProjectElement* element)
{
    node = element;
    switch (element->kind) {
    case ProjectElement::Solution: itemKind = SolutionKind; break;
    case ProjectElement::Project: itemKind = ProjectKind; break;
    case ProjectElement::Folder: itemKind = FolderKind; break;
    default: itemKind = FileKind; break;
    }
    type = itemKind == FileKind ? typeOf(element->relativePath()) : nullptr;
    updateText();
}

QString ProjectItem::solutionCaption(const QString& name, int projects)
{
    if (projects == 0)
        return QStringLiteral("Solution '%1'").arg(name);
    if (projects == 1)
        return QStringLiteral("Solution '%1' (%2 project)").arg(name).arg(projects);
    return QStringLiteral("Solution '%1' (%2 projects)").arg(name).arg(projects);
}

void ProjectItem::updateText()
{
    if (!node)
        return;
    itemName = node->name();
    setText(0, itemKind == SolutionKind ? solutionCaption(itemName, ProjectSystem::countProjects(node)) : itemName);
}

QString ProjectItem::path() const
{
    if (itemKind == OutputKind)
        return outputPath;
    if ((itemKind == SolutionKind || itemKind == FileKind) && node)
        return node->path().nativePath();
    return QString();
}

bool ProjectItem::isLinkedSolution() const { return itemKind == SolutionKind && node && node->imported; }

QString ProjectItem::sizeText(int size) { return size ? u' ' + formatThousands(quint32(size)) + u' ' : QStringLiteral("  "); }

void ProjectItem::setCodeSize(int size)
{
    if (size == code && !text(1).isEmpty())
        return;
    code = size;
    setText(1, sizeText(size));
}

void ProjectItem::setDataSize(int size)
{
    if (size == dataBytes && !text(2).isEmpty())
        return;
    dataBytes = size;
    setText(2, sizeText(size));
}

ProjectItem* ProjectItem::findItemByNamePath(QTreeWidgetItem* start, const QStringList& names, int index)
{
    if (index >= names.size() || !start)
        return nullptr;
    QTreeWidgetItem* parent = start->parent();
    QTreeWidget* view = start->treeWidget();
    const int count = parent ? parent->childCount() : view->topLevelItemCount();
    for (int i = parent ? parent->indexOfChild(start) : view->indexOfTopLevelItem(start); i < count; ++i) {
        auto* item = static_cast<ProjectItem*>(parent ? parent->child(i) : view->topLevelItem(i));
        if (!item->node || item->node->name() != names[index])
            continue;
        if (index == names.size() - 1)
            return item;
        return item->QTreeWidgetItem::childCount() ? findItemByNamePath(item->QTreeWidgetItem::child(0), names, index + 1)
                                                   : nullptr;
    }
    return nullptr;
}

ProjectItem* ProjectItem::findFirstProject(QTreeWidget* view)
{
    for (int top = 0; top < view->topLevelItemCount(); ++top) {
        for (QTreeWidgetItem* i = view->topLevelItem(top); i; i = i->childCount() ? i->child(0) : nullptr) {
            auto* item = static_cast<ProjectItem*>(i);
            if (item->itemKind == ProjectKind)
                return item;
        }
    }
    return nullptr;
}

bool ProjectItem::isSameOrDescendant(const QTreeWidgetItem* other) const
{
    for (const QTreeWidgetItem* i = other; i; i = i->parent())
        if (i == this)
            return true;
    return false;
}

void ProjectItem::startRename()
{
    if (itemKind == SolutionKind && node)
        setText(0, node->name());
}

void ProjectItem::cancelRename() { updateText(); }

void ProjectItem::setActiveConfiguration(const QString& configuration) { activeConfiguration = configuration; }

SourceControlItem* ProjectItem::SourceControlView::child(int index) const
{
    return static_cast<ProjectItem*>(item->QTreeWidgetItem::child(index))->sourceControl();
}

QPixmap ProjectItem::pixmap() const
{
    switch (itemKind) {
    case SolutionKind: return isLinkedSolution() ? projectui_icons::linkedSolution() : projectui_icons::solution();
    case ProjectKind: return projectui_icons::project();
    case FolderKind:
    case OutputFolderKind: return isExpanded() ? projectui_icons::folderOpen() : projectui_icons::folderClosed();
    default: break;
    }
    QPixmap icon = type ? type->icon() : projectui_icons::defaultFile();
    if (icon.isNull())
        icon = projectui_icons::defaultFile();
    if (itemKind != FileKind || !node)
        return icon;
    const QString directory = node->fileInfo().absolutePath();
    if (directory != node->projectDirectory())
        icon = composePixmaps(projectui_icons::outsideProjectMark(), icon, 0x21);
    if (sccStatus.controlled && sccStatus.checkedOut)
        icon = composePixmaps(projectui_icons::checkedOutMark(), icon, 0x21);
    if (ProjectSystem::propertyValue(node, buildProperty(BuildProperty::build_exclude_from_build),
                                     activeConfiguration) == QLatin1String("Yes"))
        icon = QIcon(icon).pixmap(icon.size(), QIcon::Disabled);
    return icon;
}

QVariant ProjectItem::data(int column, int role) const
{
    if (role == Qt::DecorationRole)
        return column == 0 ? QVariant(QIcon(pixmap())) : QVariant();
    if (role == Qt::TextAlignmentRole && column > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return VarnelListViewItem::data(column, role);
}

int ProjectItem::compare(const ProjectItem& other, int column) const
{
    if (column == 0) {
        const bool a = itemKind == OutputFolderKind, b = other.itemKind == OutputFolderKind;
        if (a != b)
            return a ? 1 : -1;
    }
    const bool folder = itemKind == FolderKind, otherFolder = other.itemKind == FolderKind;
    if (folder != otherFolder)
        return folder ? 1 : -1;
    if (!folder && (column == 1 || column == 2)) {
        const int x = column == 1 ? code : dataBytes;
        const int y = column == 1 ? other.code : other.dataBytes;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const QString t = text(column), u = other.text(column);
    const int folded = t.compare(u, Qt::CaseInsensitive);
    return folded ? folded : t.compare(u);
}

bool ProjectItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* view = treeWidget();
    return compare(static_cast<const ProjectItem&>(other), view ? view->sortColumn() : 0) < 0;
}

// ---- ProjectSessionItem, ProjectItemDrag

const char* const ProjectItemDrag::kFormat = "x-brackwen/brackwen-project-item";

QStringList ProjectItemDrag::formats() const { return {QString::fromLatin1(kFormat)}; }

bool ProjectItemDrag::hasFormat(const QString& mimeType) const
{
    return mimeType == QLatin1String("brackwen.project.xml") || mimeType == QLatin1String("text/plain");
}

QVariant ProjectItemDrag::retrieveData(const QString&, QMetaType) const { return QString().toUtf8(); }

// ---- ProjectListView

ProjectListView::ProjectListView(QWidget* parent, const char* name) : VarnelListView(parent, name)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void ProjectListView::rename(ProjectItem* item)
{
    if (!item || !(item->flags() & Qt::ItemIsEditable))
        return;
    item->startRename();
    renaming = item;
    committed = false;
    scrollToItem(item);
    editItem(item, 0);
}

void ProjectListView::cancelRename()
{
    if (!renaming)
        return;
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

QMimeData* ProjectListView::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    return items.isEmpty() ? nullptr : new ProjectItemDrag;
}

QStringList ProjectListView::mimeTypes() const { return {QString::fromLatin1(ProjectItemDrag::kFormat)}; }

void ProjectListView::commitData(QWidget* editor)
{
    ProjectItem* item = renaming;
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!item || !line)
        return;
    committed = true;
    // After the editor has gone: the explorer may ask the user about the name.
    const QPersistentModelIndex index(indexFromItem(item));
    QMetaObject::invokeMethod(
        this,
        [this, index, text = line->text()] {
            if (index.isValid())
                emit itemRenamed(itemFromIndex(index), 0, text);
        },
        Qt::QueuedConnection);
}

void ProjectListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    ProjectItem* item = renaming;
    renaming = nullptr;
    VarnelListView::closeEditor(editor, hint);
    if (item && !committed)
        item->cancelRename();
}

void ProjectListView::contextMenuEvent(QContextMenuEvent* e)
{
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(e->globalPos()));
    if (e->reason() == QContextMenuEvent::Keyboard)
        item = currentItem();
    emit contextMenuRequested(item, e->globalPos(), item ? columnAt(viewport()->mapFromGlobal(e->globalPos()).x()) : -1);
}

void ProjectListView::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        if (QTreeWidgetItem* item = currentItem()) {
            emit returnPressed(item);
            return;
        }
    }
    VarnelListView::keyPressEvent(e);
}

void ProjectListView::dropEvent(QDropEvent* e) { e->ignore(); }

void ProjectListView::dragMoveEvent(QDragMoveEvent* e) { e->ignore(); }
