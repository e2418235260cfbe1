/*
 * Shows the open editors in a tree, flat or in folders by file type, with commands that activate,
 * save or close the selected ones. refresh() brings the tree in line with openEditors(); rows
 * leads from an Edit to its row and folders from a type name to its folder, and both must change
 * together with the tree items they point to. View options take a round trip: an action writes an
 * environment setting, and settingChanged() answers the settings' signal by updating header, rows
 * and check marks. The constructor calls settingChanged() itself to load the initial state.
 */
#include "ide/frame/windowswindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QSet>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/qt/textutil.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/actions/dropdownaction.h"
#include "ide/actions/varnelaction.h"
#include "ide/editors/codeedit/edit.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/options/icons.h"

namespace {

// Holds the plain number behind a Lines or Size cell, whose text is formatted for reading and
// unfit for sorting.
constexpr int kNumberRole = Qt::UserRole + 1;
const QString kSortIndicatorKey = QStringLiteral("Windows List/Show Sort Indicator");
const QString kSizesKey = QStringLiteral("Windows List/Show Sizes");
const QString kGroupingKey = QStringLiteral("Windows List/Grouping");

QIcon picture(const char* name) { return QIcon(QStringLiteral(":/actions/") + QLatin1String(name)); }

EnvironmentSettings* settings() { return EnvironmentSettings::instance(); }

// A negative value gives an empty cell. The trailing space keeps a right-aligned number off the
// cell's edge.
QString numberCell(int value, const QString& text) { return value < 0 ? QString() : text + QLatin1Char(' '); }

}  // namespace

// ---- Rows

WindowListViewItem::WindowListViewItem(QTreeWidget* view, Edit* edit) : VarnelListViewItem(view), document(edit) {}
WindowListViewItem::WindowListViewItem(QTreeWidgetItem* folder, Edit* edit)
    : VarnelListViewItem(folder), document(edit)
{
}

// Lines and Size compare as numbers: as text, 1000 would come before 999. A negative value, shown
// as an empty cell, sorts below 0. An item outside a view has no sort column to ask for and
// compares by name.
bool WindowListViewItem::operator<(const QTreeWidgetItem& other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (column == 1 || column == 2)
        return data(column, kNumberRole).toLongLong() < other.data(column, kNumberRole).toLongLong();
    return text(column) < other.text(column);
}

SimpleFolderItem::SimpleFolderItem(QTreeWidget* view, const QString& text) : VarnelListViewItem(view)
{
    setText(0, text);
}

// Worked out on request from the expanded state, so the picture follows opening and closing with
// nothing stored to update.
QVariant SimpleFolderItem::data(int column, int role) const
{
    if (role == Qt::DecorationRole && column == 0)
        return isExpanded() ? icons::folderOpen() : icons::folderClosed();
    return VarnelListViewItem::data(column, role);
}

// ---- The window

WindowsWindow::WindowsWindow(QWidget* parent, const char* name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("windows-dialog"));
    setWindowTitle(tr("Windows"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    tools = new QToolBar(tr("Windows Toolbar"), this);
    tools->setObjectName(QStringLiteral("windows-tool-bar"));
    tools->setMovable(false);
    // A pane's own bar: small pictures, so that its commands fit a docked width.
    tools->setIconSize(QSize(16, 16));
    tools->layout()->setSpacing(0);
    tools->layout()->setContentsMargins(1, 1, 1, 1);
    list = new VarnelListView(this);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setColumnCount(1);
    list->setHeaderLabels({tr("Name")});
    list->header()->setStretchLastSection(true);
    list->setSorting(0, true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setAllColumnsShowFocus(true);
    setFocusProxy(list);
    layout->addWidget(tools);
    layout->addWidget(list);

    saveAction = new VarnelAction(tr("Save Selected"), picture("save.png"), tr("&Save Selected"), QKeySequence(), this,
                                  nullptr);
    saveAction->setStatusTip(tr("Saves the selected windows"));
    closeAction = new VarnelAction(tr("Close Selected"), picture("close.png"), tr("&Close Selected"), QKeySequence(),
                                   this, nullptr);
    closeAction->setStatusTip(tr("Closes the selected windows"));
    activateAction = new VarnelAction(tr("Activate Selected"), picture("go.png"), tr("&Activate Selected"),
                                      QKeySequence(), this, nullptr);
    activateAction->setStatusTip(tr("Activates the selected window"));
    groupAction = new VarnelAction(tr("Group By Type"), picture("layout.png"), tr("Group By &Type"), QKeySequence(),
                                   this, nullptr, true);
    groupAction->setStatusTip(tr("Groups the windows by the type of file they are editing"));
    alphabeticAction = new VarnelAction(tr("View Alphabetically"), picture("sort-down.png"), tr("Sort &Alphabetically"),
                                        QKeySequence(), this, nullptr, true);
    alphabeticAction->setStatusTip(tr("Displays the windows alphabetically"));
    sortIndicatorAction = new VarnelAction(tr("Show Sort Indicator"), picture("sort-up.png"), tr("Show Sort &Indicator"),
                                           QKeySequence(), this, "WindowsListShowSortIndicator", true);
    sortIndicatorAction->setStatusTip(tr("Displays the sort indicator in the windows list"));
    sizesAction = new VarnelAction(tr("Show Line Count/File Size"), picture("numbering.png"),
                                   tr("Show &Line Count/File Size"), QKeySequence(), this, "WindowsListShowSizes", true);
    sizesAction->setStatusTip(tr("Displays the line count and file size in the windows list"));
    // Exclusive, so settingChanged() has to check just the mode in force and the other is
    // unchecked with it.
    modes = new QActionGroup(this);
    modes->setExclusive(true);
    modes->addAction(groupAction);
    modes->addAction(alphabeticAction);
    options = new VarnelPopupMenu(this);
    options->addAction(sizesAction);
    options->addAction(sortIndicatorAction);
    auto* dropdown = new DropdownAction(tr("Options"), QIcon(), tr("Options"), QKeySequence(), this, options, nullptr);

    connect(saveAction, &QAction::triggered, this, &WindowsWindow::save);
    connect(closeAction, &QAction::triggered, this, &WindowsWindow::close);
    connect(activateAction, &QAction::triggered, this, &WindowsWindow::activate);
    // The two modes listen to triggered, which setChecked() does not emit, so settingChanged() can
    // check them without writing the setting again. The two options below use toggled, which
    // setChecked() does emit; settingChanged() blocks their signals instead.
    connect(groupAction, &QAction::triggered, this, &WindowsWindow::groupByType);
    connect(alphabeticAction, &QAction::triggered, this, &WindowsWindow::sortAlphabetically);
    connect(sortIndicatorAction, &QAction::toggled, this, &WindowsWindow::setSortIndicatorDisplay);
    connect(sizesAction, &QAction::toggled, this, &WindowsWindow::setSizeDisplay);

    tools->addAction(saveAction);
    if (Actions* table = Actions::instance())
        tools->addAction(table->FileSaveAll);
    tools->addAction(closeAction);
    tools->addSeparator();
    tools->addAction(groupAction);
    tools->addAction(alphabeticAction);
    tools->addSeparator();
    tools->addAction(activateAction);
    tools->addSeparator();
    tools->addAction(dropdown);
    auto* stretch = new QWidget(tools);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(stretch);

    connect(list, &QTreeWidget::itemDoubleClicked, this, &WindowsWindow::activate);
    connect(list, &QTreeWidget::itemActivated, this, &WindowsWindow::activate);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &WindowsWindow::selectionChanged);
    if (EnvironmentSettings* s = settings())
        connect(s, &EnvironmentSettings::settingChanged, this, &WindowsWindow::settingChanged);
    // There are no rows yet, so this disables activate, save and close.
    selectionChanged();
    // Sizes come first, so that the columns are in place when the grouping call fills the rows
    // through refresh().
    settingChanged(kSizesKey);
    settingChanged(kGroupingKey);
    settingChanged(kSortIndicatorKey);
}

// Folders can be selected too; the cast drops them, leaving the documents in tree order.
QList<Edit*> WindowsWindow::selectedDocuments() const
{
    QList<Edit*> out;
    for (QTreeWidgetItemIterator it(list, QTreeWidgetItemIterator::Selected); *it; ++it)
        if (auto* row = dynamic_cast<WindowListViewItem*>(*it))
            out << row->edit();
    return out;
}

// The document's pointer serves as a key and is not followed, since the document may be destroyed.
// The folder is fetched before the row goes; deleting the row takes it out of its parent, so a
// count of 0 means it was the last one. In the flat list parent() is null.
void WindowsWindow::dropRow(WindowListViewItem* row)
{
    rows.remove(row->edit());
    QTreeWidgetItem* folder = row->parent();
    delete row;
    if (folder && folder->childCount() == 0) {
        folders.remove(folder->text(0));
        delete folder;
    }
}

// Serves new rows and old ones alike, so the " *" of a modified document comes and goes with
// repeated calls. Line count and size are asked for just when their columns exist.
void WindowsWindow::fillRow(WindowListViewItem* row)
{
    // Only what changed is set: every setting of a cell is a change the view must follow.
    auto setText = [row](int column, const QString& text) {
        if (row->text(column) != text)
            row->setText(column, text);
    };
    Edit* edit = row->edit();
    auto* w = dynamic_cast<QWidget*>(edit);
    const QIcon own = w ? w->windowIcon() : QIcon();
    const QIcon& icon = own.isNull() ? defaultIcon() : own;
    if (row->icon(0).cacheKey() != icon.cacheKey())
        row->setIcon(0, icon);
    QString name = QFileInfo(edit->fileName().nativePath()).fileName();
    if (edit->isModified())
        name += QStringLiteral(" *");
    setText(0, name);
    if (list->columnCount() >= 3) {
        const int lines = edit->fileLineCount();
        const int size = edit->fileSize();
        // Rewritten when the stored number differs, or when the text does not suit it: a negative
        // count belongs with an empty cell, 0 with a filled one. A new row has no stored number,
        // so it passes the first test.
        if (row->data(1, kNumberRole) != QVariant(lines) || row->text(1).isEmpty() != (lines < 0)) {
            // The text is formatted even for a negative count, so max() keeps the cast from
            // turning -1 into 4294967295; numberCell() then discards that text.
            setText(1, numberCell(lines, formatThousands(quint32(std::max(lines, 0)))));
            row->setData(1, kNumberRole, lines);
            row->setTextAlignment(1, Qt::AlignRight);
        }
        if (row->data(2, kNumberRole) != QVariant(size) || row->text(2).isEmpty() != (size < 0)) {
            setText(2, numberCell(size, formatKilobytesRoundedUp(quint32(std::max(size, 0)))));
            row->setData(2, kNumberRole, size);
            row->setTextAlignment(2, Qt::AlignRight);
        }
    }
}

// Made once and kept, so its cacheKey() stays the same and fillRow() sees no change in rows that
// already show it.
const QIcon& WindowsWindow::defaultIcon() const
{
    if (documentIcon.isNull())
        documentIcon = style()->standardIcon(QStyle::SP_FileIcon);
    return documentIcon;
}

void WindowsWindow::refresh()
{
    if (QCoreApplication::closingDown())
        return;
    MainWindowServices* main = mainWindowServices();
    const QList<Edit*> open = main ? main->openEditors() : QList<Edit*>();
    const QSet<Edit*> openSet(open.begin(), open.end());
    // Sorting waits until the rows are filled, so that they do not move about as their texts
    // change. With the list's signals blocked, selectionChanged() does not run by itself and is
    // called at the end.
    list->suspendSorting();
    const QSignalBlocker quiet(list);
    // Rows of documents no longer open go (their documents are not touched: they may be gone).
    const QList<WindowListViewItem*> existing = rows.values();
    // Walks a copy, because dropRow() removes entries from rows.
    for (WindowListViewItem* row : existing)
        if (!openSet.contains(row->edit()))
            dropRow(row);
    Edit* active = main ? main->activeEdit() : nullptr;
    // The selection does not survive a refresh: afterwards the active document's row is selected,
    // or none.
    list->clearSelection();
    for (Edit* edit : open) {
        WindowListViewItem* row = rows.value(edit);
        if (!row) {
            if (grouping) {
                // main is not null here: without it open is empty and the loop body does not run.
                const QString type = main->filterNameFor(QFileInfo(edit->fileName().nativePath()).completeSuffix());
                QTreeWidgetItem* folder = folders.value(type);
                // A folder is made for its first document, and dropRow() deletes it with its last.
                if (!folder) {
                    folder = new SimpleFolderItem(list, type);
                    folder->setExpanded(true);
                    folders.insert(type, folder);
                }
                row = new WindowListViewItem(folder, edit);
            } else {
                row = new WindowListViewItem(list, edit);
            }
            rows.insert(edit, row);
        }
        fillRow(row);
        if (edit == active) {
            // NoUpdate moves the current item without touching the selection, which the next line
            // sets.
            list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
            row->setSelected(true);
        }
    }
    list->resumeSorting();
    // Sorting again shows the header's indicator: the option decides.
    if (EnvironmentSettings* s = settings())
        list->header()->setSortIndicatorShown(s->windowsListShowSortIndicator()->boolValue());
    selectionChanged();
}

// Writes 1 for the flat list, as groupByType() writes 0 for folders. The tree is not touched here:
// settingChanged() reads the value back and rebuilds it.
void WindowsWindow::sortAlphabetically()
{
    if (EnvironmentSettings* s = settings())
        s->windowsListGrouping()->setValue(1);
}

void WindowsWindow::groupByType()
{
    if (EnvironmentSettings* s = settings())
        s->windowsListGrouping()->setValue(0);
}

void WindowsWindow::setSortIndicatorDisplay(bool on)
{
    if (EnvironmentSettings* s = settings())
        s->windowsListShowSortIndicator()->setValue(on ? 1 : 0);
}

void WindowsWindow::setSizeDisplay(bool on)
{
    if (EnvironmentSettings* s = settings())
        s->windowsListShowSizes()->setValue(on ? 1 : 0);
}

// Activating takes exactly one document, saving and closing one or more. A selected folder counts
// for nothing, so on its own it leaves the three disabled.
void WindowsWindow::selectionChanged()
{
    const qsizetype n = selectedDocuments().size();
    activateAction->setEnabled(n == 1);
    saveAction->setEnabled(n >= 1);
    closeAction->setEnabled(n >= 1);
}

void WindowsWindow::activate()
{
    // Double-clicks in the list arrive here without passing the action's enabled state, so the
    // count is tested again.
    const QList<Edit*> chosen = selectedDocuments();
    if (chosen.size() == 1)
        if (MainWindowServices* main = mainWindowServices())
            main->activateEditor(chosen.first());
}

// Stops at the first document whose save() returns false; those after it are not tried.
void WindowsWindow::save()
{
    for (Edit* edit : selectedDocuments())
        if (!edit->save())
            break;
}

// Hides QWidget::close(): called on this class, it closes the selected documents and not the pane.
// The first close() that returns false ends the run, and the documents after it are not tried.
void WindowsWindow::close()
{
    for (Edit* edit : selectedDocuments()) {
        WindowListViewItem* row = rows.value(edit);
        if (!edit->close(true))
            break;
        // Closed: its row goes now, the document itself may already be gone.
        if (row)
            dropRow(row);
    }
    selectionChanged();
}

void WindowsWindow::print() {}

void WindowsWindow::settingChanged(const QString& key)
{
    EnvironmentSettings* s = settings();
    if (!s)
        return;
    if (key == kSortIndicatorKey) {
        const bool on = s->windowsListShowSortIndicator()->boolValue();
        list->header()->setSortIndicatorShown(on);
        // Without the blocker, setChecked() would emit toggled and write the setting again from
        // within its own change.
        const QSignalBlocker quiet(sortIndicatorAction);
        sortIndicatorAction->setChecked(on);
    } else if (key == kSizesKey) {
        const bool on = s->windowsListShowSizes()->boolValue();
        {
            const QSignalBlocker quiet(sizesAction);
            sizesAction->setChecked(on);
        }
        if (on && list->columnCount() < 3) {
            list->setHeaderLabels({tr("Name"), tr("Lines"), tr("Size")});
            list->headerItem()->setTextAlignment(1, Qt::AlignRight);
            list->headerItem()->setTextAlignment(2, Qt::AlignRight);
        } else if (!on && list->columnCount() > 1) {
            list->setColumnCount(1);
        }
        // The name takes the free width, the numbers what they need.
        list->header()->setStretchLastSection(false);
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < list->columnCount(); ++c)
            list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        // Columns just added are empty until fillRow() runs again, as it skips them while the list
        // has one column.
        for (WindowListViewItem* row : rows)
            fillRow(row);
    } else if (key == kGroupingKey) {
        const bool alphabetic = s->windowsListGrouping()->intValue() == 1;
        (alphabetic ? alphabeticAction : groupAction)->setChecked(true);
        grouping = !alphabetic;
        // The maps are emptied along with the list, because clear() deletes the items they point
        // to. With both empty, refresh() makes new rows for the open documents under the new mode.
        rows.clear();
        folders.clear();
        list->clear();
        list->setRootIsDecorated(grouping);
        refresh();
    }
}
