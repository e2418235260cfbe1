/*
 * Shows debugger variables as a tree of names and values that the user can edit, reformat, expand
 * and inspect. The debugger lists values through the builder methods, which find or create one row
 * per path in a registry kept beside maps of expansion states and formats. A relisting marks rows
 * stale, lists them again so that those still present lose the mark, then lets removeStaleItems
 * delete the rest. A cell edit goes from the delegate through a queued signal to renamedItem,
 * which writes the value and refreshes. Rows call back into their view when destroyed, so the view
 * must outlive them.
 */
#include "ide/debugui/variableview.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "core/qt/property.h"
#include "core/settings/environment_settings.h"
#include "debugger/kvaxevaluator.h"
#include "debugger/parserexception.h"
#include "ide/actions/actions.h"
#include "ide/debugui/debugicons.h"
#include "ide/debugui/debugproperties.h"
#include "ide/debugui/debugui_limits.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"

// ---- RowLocation

RowLocation RowLocation::of(MarkerType* marker)
{
    RowLocation l;
    if (!marker)
        return l;
    l.valid = true;
    l.text = marker->text();
    // A marker of another type still gives a valid location with text, but keeps the default kind,
    // address and bit offset. The sort address includes the offset: base 0x1000 with offset 8
    // sorts as 0x1008, so structure members follow their place in memory.
    if (auto* m = dynamic_cast<DebugMarkerType*>(marker)) {
        l.kind = m->kind;
        l.address = m->address + (uint64_t)m->offset;
        l.bitOffset = m->bitOffset;
    }
    return l;
}

// Rows without a location come before located ones; then kind, address and bit offset decide in
// turn. The text takes no part, so locations with different text can compare equal. Bit-fields
// sharing one address are told apart by bit offset alone.
int RowLocation::compare(const RowLocation& o) const
{
    if (valid != o.valid)
        return valid ? 1 : -1;
    if (!valid)
        return 0;
    if (kind != o.kind)
        return kind < o.kind ? -1 : 1;
    if (address != o.address)
        return address < o.address ? -1 : 1;
    if (bitOffset != o.bitOffset)
        return bitOffset < o.bitOffset ? -1 : 1;
    return 0;
}

// ---- the delegate: in-place edits reported as renames, the line under every cell

namespace {

// Hands finished in-place edits to the view as itemRenamed and draws a rule under each cell. The
// view is also its QObject parent and so deletes it, which is why a plain pointer is enough.
class VariableViewDelegate : public QStyledItemDelegate {
public:
    explicit VariableViewDelegate(VariableView* view) : QStyledItemDelegate(view), view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Button));
        const QRect r = option.rect;
        painter->drawLine(r.left() - 2, r.bottom(), r.right() + 2, r.bottom());
        painter->restore();
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = view->itemFromIndexPublic(index);
        if (!line || !item)
            return;
        const QString text = line->text();
        const int column = index.column();
        // The cell shows the typed text before anything has checked it. renamedItem later either
        // restores the formatted value or refreshes from the debugger.
        item->setText(column, text);
        // The handler may delete the row: it runs once the editor is gone.
        QPointer<VariableView> v(view);
        QMetaObject::invokeMethod(
            view,
            [v, item, column, text] {
                // The captured item pointer may dangle by the time this runs. isLiveItem just
                // compares addresses, so nothing is dereferenced unless the row is still in the
                // tree.
                if (v && v->isLiveItem(item))
                    Q_EMIT v->itemRenamed(item, column, text);
            },
            Qt::QueuedConnection);
    }

private:
    VariableView* view;
};

QString settingText(EnvironmentPropertyValue* option) { return option ? option->valueText() : QString(); }

}  // namespace

// ---- VariableViewItem

void VariableViewItem::init()
{
    setFixedPitch(true);
    // Qt has one editable flag for the whole row. The per-column limit is the editable mask, which
    // clickedItem checks before it opens an editor.
    setFlags(flags() | Qt::ItemIsEditable);
}

VariableViewItem::VariableViewItem(VariableView* view, QTreeWidgetItem* after)
    : VarnelListViewItem(view, after), owner(view)
{
    init();
}

VariableViewItem::VariableViewItem(VariableViewItem* parent, QTreeWidgetItem* after)
    : VarnelListViewItem(parent, after), owner(parent->owner)
{
    init();
}

// Makes a top-level row from ready-made text instead of a value. Until setListed or updateValue
// supplies a real value, value_ and previous_ are empty strings of size 0.
VariableViewItem::VariableViewItem(VariableView* view, QTreeWidgetItem* after, int state, const QString& file,
                                   int line, const QString& name, const QString& path, const QString& valueText,
                                   int format)
    : VarnelListViewItem(view, after), owner(view)
{
    init();
    state_ = state;
    contextFile_ = file;
    contextLine_ = line;
    path_ = path;
    format_ = format;
    setText(NameColumn, name);
    setText(ValueColumn, valueText);
    value_ = DebugValue(QString(), 0);
    previous_ = value_;
}

VariableViewItem::VariableViewItem(VariableViewItem* parent, QTreeWidgetItem* after, const QString& file, int line,
                                   const QString& name, const QString& path, const DebugValue& value,
                                   const QString& type, int format, const RowLocation& location, int byteSize,
                                   int bitSize)
    : VarnelListViewItem(parent, after), owner(parent->owner)
{
    init();
    contextFile_ = file;
    contextLine_ = line;
    previous_ = DebugValue(QString(), 0);
    // The name has to be set before refreshValueText, which leaves the value cell alone while the
    // name is empty.
    setText(NameColumn, name);
    path_ = path;
    value_ = value;
    type_ = type;
    setText(TypeColumn, type);
    format_ = format;
    location_ = location;
    byteSize_ = byteSize;
    bitSize_ = bitSize;
    refreshValueText();
    setColumnEditable(ValueColumn, true);
}

// Lets the view drop its registry entry and its pointers to this row, whoever deletes the row.
VariableViewItem::~VariableViewItem()
{
    if (owner)
        owner->forgetRow(this);
}

// Null for a top-level row and also for a row directly under a group title, since a title is not a
// VariableViewItem. Loops that climb the parents therefore end at the outermost variable.
VariableViewItem* VariableViewItem::parentRow() const
{
    QTreeWidgetItem* p = parent();
    return dynamic_cast<VariableViewItem*>(p);
}

void VariableViewItem::setState(int state)
{
    if (state_ == state)
        return;
    // Changed is the one state that data() paints differently, so a repaint is needed just on
    // entering or leaving it. Going from Stale to Unchanged stays silent.
    const bool repaint = (state_ == Changed) != (state == Changed);
    state_ = state;
    if (repaint)
        emitDataChanged();
}

// Resolves -1, which means "follow the setting". With the setting at Hexadecimal an integer gives
// 16 but a float still gives 10. formatValue applies the same rule, and the two must stay in step
// or the ticked menu entry would not match the text.
int VariableViewItem::effectiveFormat() const
{
    if (format_ != -1)
        return format_;
    return value_.kind() == DebugValue::Float ? 10 : VariableView::defaultDisplayFormat();
}

// One bit per column: enabling column 1 sets 1 << 1 = 2, and disabling it clears that bit without
// touching the others.
void VariableViewItem::setColumnEditable(int column, bool on)
{
    if (on)
        editable |= 1 << column;
    else
        editable &= ~(1 << column);
}

// Shows the expander even while the row has no children, which is what lets a collapsed pointer or
// array be opened: itemExpanded fetches the children at that moment.
void VariableViewItem::setExpandable(bool on)
{
    setChildIndicatorPolicy(on ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Loads a value into an existing row without setting Changed, unlike updateValue, so a newly
// listed variable is not painted red as if it had just changed.
void VariableViewItem::setListed(const QString& name, const QString& path, const DebugValue& value, int format,
                                 const RowLocation& location, int byteSize, int bitSize)
{
    setText(NameColumn, name);
    path_ = path;
    value_ = value;
    format_ = format;
    location_ = location;
    byteSize_ = byteSize;
    bitSize_ = bitSize;
    refreshValueText();
    setColumnEditable(ValueColumn, true);
}

void VariableViewItem::updateValue(const QString& name, const QString& path, const DebugValue& value,
                                   const QString& type, const RowLocation& location, int byteSize, int bitSize)
{
    // An unchanged row goes back to Unchanged, which also rescues it from Stale. Restored rows
    // skip this shortcut: their cell holds an error or typed text and must be rewritten even when
    // the debugger reports the same value.
    if (state_ != Restored && value == value_ && text(NameColumn) == name && path_ == path) {
        setState(Unchanged);
        return;
    }
    age_ = 0;
    path_ = path;
    // Saved before value_ is overwritten, because showProperties displays it as the previous
    // value.
    previous_ = value_;
    value_ = value;
    type_ = type;
    setText(TypeColumn, type);
    location_ = location;
    bitSize_ = bitSize;
    byteSize_ = byteSize;
    setColumnEditable(ValueColumn, true);
    refreshValueText();
    setState(Changed);
    markChanged();
}

// Marks the ancestors too, so a change inside a collapsed structure shows on its parent. The
// builder updates a parent before its members, so a member's change overrides the Unchanged state
// the parent has just been given.
void VariableViewItem::markChanged()
{
    for (VariableViewItem* p = parentRow(); p; p = p->parentRow())
        p->setState(Changed);
}

// Applies the format to the whole subtree by recursion. The texts are regenerated from the stored
// values; the debugger is not asked again.
void VariableViewItem::setFormat(int format)
{
    // A value typed in the old format would be read in the new one.
    if (owner)
        owner->cancelEdit(this);
    format_ = format;
    refreshValueText();
    for (int i = 0; i < childCount(); ++i)
        if (dynamic_cast<VariableViewItem*>(child(i)))
            static_cast<VariableViewItem*>(child(i))->setFormat(format);
}

// Turns the row into an error display. Restored makes the next updateValue rewrite the cells,
// editing the value is blocked, and the children become Stale, so the next removeStaleItems
// deletes those not listed again.
void VariableViewItem::setError(const QString& text)
{
    setState(Restored);
    setText(ValueColumn, text);
    setText(TypeColumn, QString());
    setColumnEditable(ValueColumn, false);
    for (int i = 0; i < childCount(); ++i)
        if (dynamic_cast<VariableViewItem*>(child(i)))
            static_cast<VariableViewItem*>(child(i))->markStale();
}

void VariableViewItem::markStale()
{
    setState(Stale);
    for (int i = 0; i < childCount(); ++i)
        if (dynamic_cast<VariableViewItem*>(child(i)))
            static_cast<VariableViewItem*>(child(i))->markStale();
}

// Rows with an empty name are skipped, so a placeholder row does not show a formatted empty value.
void VariableViewItem::refreshValueText()
{
    if (!text(NameColumn).isEmpty())
        setText(ValueColumn, VariableView::formatValue(value_, format_));
}

// Blanks the row so that addItem can reuse it. The format becomes 0 here, not -1, so setListed has
// to follow and supply a real one before the value is shown.
void VariableViewItem::reset()
{
    for (int c = 0; c < 3; ++c)
        setText(c, QString());
    setState(Unchanged);
    value_ = DebugValue(QString(), 0);
    previous_ = value_;
    format_ = 0;
    contextFile_.clear();
    contextLine_ = 0;
    path_.clear();
    type_.clear();
    location_ = RowLocation();
    byteSize_ = bitSize_ = 0;
    age_ = 0;
    setExpanded(false);
    setExpandable(false);
}

QVariant VariableViewItem::data(int column, int role) const
{
    if (role == Qt::ForegroundRole && state_ == Changed)
        return QColor(Qt::red);
    if (role == Qt::FontRole) {
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // An item outside a tree, as happens briefly in addItem when a row moves into a group, has
        // no view to take the size from and keeps the system font's own size.
        if (const QTreeWidget* v = treeWidget())
            f.setPointSizeF(v->font().pointSizeF());
        return f;
    }
    return VarnelListViewItem::data(column, role);
}

// Rows with an empty name go last in both sort modes. The name decides among top-level rows when
// sorting by name is on; nested rows and rows in a group compare by location, so structure members
// keep their memory order.
int VariableViewItem::compare(const QTreeWidgetItem* other) const
{
    const bool mineEmpty = text(NameColumn).isEmpty();
    const bool otherEmpty = other->text(NameColumn).isEmpty();
    if (mineEmpty || otherEmpty)
        return mineEmpty == otherEmpty ? 0 : mineEmpty ? 1 : -1;
    if (!owner || (!parent() && owner->sortsByName())) {
        const int c = text(NameColumn).compare(other->text(NameColumn));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // A group title has no location, so it counts as equal to a variable row.
    if (!dynamic_cast<const VariableViewItem*>(other))
        return 0;
    return location_.compare(static_cast<const VariableViewItem*>(other)->location_);
}

bool VariableViewItem::operator<(const QTreeWidgetItem& other) const { return compare(&other) < 0; }

// A title is not a VariableViewItem. The type checks throughout the view rely on this to keep
// titles from being edited, marked stale or deleted as variables.
GroupTitleItem::GroupTitleItem(QTreeWidget* view, QTreeWidgetItem* after, const QString& title)
    : VarnelListViewItem(view, after)
{
    setText(0, title);
    // Bold in the text colour: the mid colour would read as a disabled row.
    setBold(true);
    setExpanded(true);
}

// ---- shared property definitions

namespace variableproperties {

// The table is built on the first call and shared afterwards. Its keys must match the ones
// showProperties passes in.
PropertyClass* definition(const char* key)
{
    static const debugproperties::Row rows[] = {
        {"name", PropertyClass::Text, "Expression Properties", "(Name)", "The name of the expression."},
        {"expression", PropertyClass::Text, "Expression Properties", "Expression", "The expression."},
        {"type", PropertyClass::Text, "Expression Properties", "Type", "The type of the expression."},
        {"address", PropertyClass::Text, "Expression Properties", "Address", "The address of the expression."},
        {"byteSize", PropertyClass::Text, "Expression Properties", "Size In Bytes",
         "The size of the expression in bytes."},
        {"bitSize", PropertyClass::Text, "Expression Properties", "Size In Bits", "The size of the expression in bits."},
        {"value", PropertyClass::Text, "Expression Properties", "Value", "The value of the expression."},
        {"previousValue", PropertyClass::Text, "Expression Properties", "Previous Value",
         "The previously displayed value of the expression."},
        {"filename", PropertyClass::Text, "Context Properties", "Filename",
         "The filename context in which to evaluate the expression."},
        {"linenumber", PropertyClass::Integer, "Context Properties", "Line number",
         "The line number context in which to evaluate the expression."},
    };
    static debugproperties::Table table(rows);
    return table.find(key);
}

}  // namespace variableproperties

// ---- VariableView

VariableView::VariableView(QWidget* parent, int format) : VarnelListView(parent), defaultFormat(format)
{
    setShowFocus(false);
    variableproperties::definition("name");
    // QActionGroup is exclusive by default, so ticking one action unticks its sibling and both
    // emit toggled. The slots therefore receive a flag and act just when it is true.
    auto make = [this](const char* name, const char* menu, const char* tip, const QString& icon, QActionGroup* group) {
        auto* a = new QAction(debugicons::letters(icon), tr(menu), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIconText(QString::fromLatin1(name));
        a->setCheckable(true);
        if (*tip)
            a->setStatusTip(tr(tip));
        group->addAction(a);
        return a;
    };
    formatGroup = new QActionGroup(this);
    expansionGroup = new QActionGroup(this);
    sortGroup = new QActionGroup(this);
    binaryAction = make("Binary", "&Binary", "Show the selected item as binary.", QStringLiteral("B"), formatGroup);
    octalAction = make("Octal", "&Octal", "Show the selected item as octal.", QStringLiteral("O"), formatGroup);
    decimalAction = make("Decimal", "&Decimal", "Show the selected item as decimal.", QStringLiteral("D"), formatGroup);
    unsignedAction = make("Unsigned", "&Unsigned", "Show as the selected item as unsigned decimal.",
                          QStringLiteral("U"), formatGroup);
    hexadecimalAction = make("Hexadecimal", "&Hexadecimal", "Show the selected item as hexadecimal.",
                             QStringLiteral("H"), formatGroup);
    characterAction =
        make("Character", "&Character", "Show the selected item as a character.", QStringLiteral("C"), formatGroup);
    stringAction = make("String", "&String", "Show the selected pointer item as a null terminated string.",
                        QStringLiteral("S"), expansionGroup);
    arrayAction = make("Array", "A&rray", "Show the selected pointer item as an array.", QStringLiteral("[]"),
                       expansionGroup);
    valueAction =
        make("Value", "Va&lue", "Show the value of the selected pointer item.", QStringLiteral("V"), expansionGroup);
    dereferenceAction = make("Dereference", "De&reference", "Dereference the selected pointer item.",
                             QStringLiteral("*"), expansionGroup);
    sortByNameAction = make("SortByName", "Sort By &Name", "", QStringLiteral("Az"), sortGroup);
    sortByNameAction->setIconText(tr("Sort By Name"));
    sortByAddressAction = make("SortByAddress", "Sort By &Address", "", QStringLiteral("0x"), sortGroup);
    sortByAddressAction->setIconText(tr("Sort By Address"));
    sortByAddressAction->setChecked(true);

    setColumnCount(3);
    setHeaderLabels({tr("Name"), tr("Value"), QString()});
    // The hidden column holds the type text, which updateValue and setError still write.
    hideColumn(2);
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(true);
    header()->resizeSection(0, 170);
    setRootIsDecorated(true);
    setPaintFlag(true);
    setItemDelegate(new VariableViewDelegate(this));
    // Qt's own triggers are off, so an edit starts from clickedItem, after the column mask has
    // been checked.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    VarnelListView::setSorting(0, true);
    hideSortIndicator();

    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = itemAt(pos);
        showContextMenu(item, viewport()->mapToGlobal(pos), item ? columnAt(pos.x()) : -1);
    });
    connect(this, &VariableView::itemRenamed, this, &VariableView::renamedItem);
    connect(this, &QTreeWidget::itemClicked, this, &VariableView::clickedItem);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { currentRowChanged(current); });
    connect(this, &QTreeWidget::itemExpanded, this, &VariableView::itemExpanded);
    connect(binaryAction, &QAction::toggled, this, &VariableView::showAsBinary);
    connect(octalAction, &QAction::toggled, this, &VariableView::showAsOctal);
    connect(decimalAction, &QAction::toggled, this, &VariableView::showAsDecimal);
    connect(hexadecimalAction, &QAction::toggled, this, &VariableView::showAsHexadecimal);
    connect(unsignedAction, &QAction::toggled, this, &VariableView::showAsUnsigned);
    connect(characterAction, &QAction::toggled, this, &VariableView::showAsAscii);
    connect(stringAction, &QAction::toggled, this, &VariableView::showAsString);
    connect(arrayAction, &QAction::toggled, this, &VariableView::showAsArray);
    connect(valueAction, &QAction::toggled, this, &VariableView::showValue);
    connect(dereferenceAction, &QAction::toggled, this, &VariableView::dereference);
    // Sorting listens to triggered, not toggled: the slots tick their action themselves, and that
    // must not start another sort.
    connect(sortByNameAction, &QAction::triggered, this, &VariableView::sortAlphabetic);
    connect(sortByAddressAction, &QAction::triggered, this, &VariableView::sortNumeric);
    if (EnvironmentSettings* s = EnvironmentSettings::instance())
        if (EnvironmentPropertyValue* o = s->debuggerDefaultVariableDisplayMode())
            connect(o, &EnvironmentPropertyValue::changed, this, &VariableView::displayModeChanged);

    popup = new VarnelPopupMenu(this);
    for (QAction* a : {binaryAction, octalAction, decimalAction, hexadecimalAction, unsignedAction, characterAction})
        popup->addAction(a);
    popup->insertSeparator();
    for (QAction* a : {stringAction, arrayAction, valueAction})
        popup->addAction(a);
    popup->insertSeparator();
    // Without an Actions instance the menu is built without the data commands and the memory
    // entry.
    if (Actions* actions = Actions::instance()) {
        for (QAction* a : {(QAction*)actions->DebugSetToZero, (QAction*)actions->DebugSetToOne,
                           (QAction*)actions->DebugIncrement, (QAction*)actions->DebugDecrement,
                           (QAction*)actions->DebugInvert, (QAction*)actions->DebugNegate})
            popup->addAction(a);
        popup->insertSeparator();
        popup->addAction(actions->DebugLocateMemory);
        popup->insertSeparator();
    }
    popup->addAction(debugicons::properties(), tr("Pr&operties"), this, &VariableView::properties);
}

VariableView::~VariableView()
{
    // The rows go while this is still a VariableView: they call back into it.
    destroying = true;
    // With destroying set, forgetRow returns at once, so the row destructors run by the next call
    // leave the view's members alone.
    registry.clear();
    QTreeWidget::clear();
}

// Walks the tree comparing pointers and does not dereference item, so it can be given the address
// of a deleted row. The cost grows with the number of rows.
bool VariableView::isLiveItem(QTreeWidgetItem* item) const
{
    for (QTreeWidgetItemIterator it(const_cast<VariableView*>(this)); *it; ++it)
        if (*it == item)
            return true;
    return false;
}

// The ticked action itself holds the sort mode, and compare() reads it through here during a sort.
bool VariableView::sortsByName() const { return sortByNameAction->isChecked(); }

// Closes an open editor in the name or value cell and discards its text. RevertModelCache does not
// commit, so the delegate's setModelData is not called.
void VariableView::cancelEdit(QTreeWidgetItem* row)
{
    for (int column : {int(VariableViewItem::NameColumn), int(VariableViewItem::ValueColumn)})
        if (QWidget* editor = indexWidget(indexFromItem(row, column)))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void VariableView::forgetRow(VariableViewItem* row)
{
    if (destroying)
        return;
    // The path may belong to another row, since the first row registered keeps it. Erasing the
    // entry without this test would cut that row off, and the next addItem would create a
    // duplicate.
    auto it = registry.find(row->path());
    if (it != registry.end() && it.value() == row)
        registry.erase(it);
    if (recycled == row)
        recycled = nullptr;
    if (currentParent == row)
        currentParent = nullptr;
}

// Drops the expansion records with the registry entry, so a path that comes back starts collapsed.
// The formats map is left alone: a variable the user set to binary is binary again when relisted.
void VariableView::forgetPath(const QString& path)
{
    registry.remove(path);
    states.remove(path);
    kinds.remove(path);
    counts.remove(path);
}

// ---- builder

void VariableView::setContext(const DebugContext* context)
{
    // Rows created from now on store this file and line, and use them later when they are edited
    // or expanded.
    contextFile = context ? context->file : QString();
    contextLine = context ? context->line : 0;
}

// Answers how a pointer is to be listed. States are 0 plain value, 1 dereferenced, 2 array and 3
// string; kinds are 0 array, 1 pointer and 2 structure. An unknown path is recorded as state 0.
// The count is written in state 2 alone, capped at kMaxElements.
int VariableView::pointerExpansion(const QString& path, const QString&, unsigned, int* count)
{
    auto it = states.find(path);
    if (it == states.end()) {
        states.insert(path, 0);
        kinds.insert(path, 1);
        return 0;
    }
    if (it.value() == 2 && count)
        *count = qMin(counts.value(path, 0), DebugUiLimits::kMaxElements);
    return it.value();
}

int VariableView::arrayExpansion(const QString& path, const QString&, int* count)
{
    auto it = states.find(path);
    if (it == states.end()) {
        states.insert(path, 0);
        kinds.insert(path, 0);
        // Remembers the length passed in, so that itemExpanded can compare it with the prompt
        // threshold and propose it to the user.
        counts.insert(path, count ? *count : 0);
        return 0;
    }
    // Once expanded, the stored count replaces the caller's: if the user chose 20 elements of 300,
    // the caller gets 20 back.
    if (it.value() == 2 && count)
        *count = qBound(0, counts.value(path, 0), DebugUiLimits::kMaxElements);
    return it.value();
}

int VariableView::structExpansion(const QString& path, const QString&)
{
    auto it = states.find(path);
    if (it == states.end()) {
        states.insert(path, 0);
        kinds.insert(path, 2);
        return 0;
    }
    return it.value();
}

// Starts a listing in which a repeated top-level path is skipped. listedTop has to be emptied each
// time, or the variables of the previous listing would count as repeats and not be updated.
void VariableView::beginDistinctListing()
{
    distinct = true;
    listedTop.clear();
    skipDepth = 0;
}

void VariableView::hideSortIndicator() { header()->setSortIndicatorShown(false); }

void VariableView::addValue(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                            MarkerType* location)
{
    if (skipDepth > 0)
        return;
    if (distinct && !currentParent) {
        if (listedTop.contains(path))
            return;
        listedTop.insert(path);
    }
    VariableViewItem* row = addItem(name, path, value, type, RowLocation::of(location), value.size(), value.bitSize());
    // A path with a recorded state gets an expander, except in state 3, where the pointer is shown
    // as text and has nothing below it. Other paths keep the indicator they have.
    auto it = states.find(path);
    if (it != states.end())
        row->setExpandable(it.value() != 3);
    if (value.kind() == DebugValue::String)
        row->setColumnEditable(VariableViewItem::ValueColumn, false);
}

VariableListBuilder::Parent VariableView::beginStruct(const QString& name, const QString& path,
                                                      const DebugValue& value, const QString& type,
                                                      MarkerType* location, unsigned size)
{
    // A skipped structure must take its contents with it, so nesting is counted. For a repeated
    // structure with one structure inside, skipDepth goes 1, 2 on the two begins and 1, 0 on the
    // two ends; addValue ignores calls while it is above zero.
    if (skipDepth > 0 || (distinct && !currentParent && listedTop.contains(path))) {
        ++skipDepth;
        return currentParent;
    }
    if (distinct && !currentParent)
        listedTop.insert(path);
    VariableViewItem* row = addItem(name, path, value, type, RowLocation::of(location), (int)size, 0);
    // The caller holds the old parent and hands it back to endStruct, so the calls must be paired
    // and properly nested.
    Parent previous = currentParent;
    currentParent = row;
    return previous;
}

void VariableView::endStruct(Parent previous)
{
    // currentParent was not moved while skipping, so there is nothing to restore.
    if (skipDepth > 0) {
        --skipDepth;
        return;
    }
    currentParent = static_cast<QTreeWidgetItem*>(previous);
}

VariableListBuilder::Parent VariableView::beginArray(const QString& name, const QString& path,
                                                     const DebugValue& value, const QString& type,
                                                     MarkerType* location, unsigned size)
{
    const int skipping = skipDepth;
    Parent previous = beginStruct(name, path, value, type, location, size);
    // An unchanged depth means that beginStruct made its row the current parent. When it skipped
    // instead, currentParent is an outer row or null and must not be altered.
    if (skipDepth == skipping)
        static_cast<VariableViewItem*>(currentParent)->setColumnEditable(VariableViewItem::ValueColumn, false);
    return previous;
}

void VariableView::endArray(Parent previous) { endStruct(previous); }

// A path already registered is updated in place, so selection, expansion and the previous value
// survive a relisting. Otherwise a row is placed by preference: under the current parent, in the
// recycled row, at the end of the current group, or at the end of the top level.
VariableViewItem* VariableView::addItem(const QString& name, const QString& path, const DebugValue& value,
                                        const QString& type, const RowLocation& location, int byteSize, int bitSize)
{
    if (VariableViewItem* row = registry.value(path, nullptr)) {
        row->updateValue(name, path, value, type, location, byteSize, bitSize);
        return row;
    }
    const int format = formats.value(path, defaultFormat);
    VariableViewItem* row;
    if (currentParent && dynamic_cast<VariableViewItem*>(currentParent)) {
        auto* parent = static_cast<VariableViewItem*>(currentParent);
        QTreeWidgetItem* last = parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr;
        row = new VariableViewItem(parent, last, contextFile, contextLine, name, path, value, type, format, location,
                                   byteSize, bitSize);
    } else {
        if (recycled) {
            row = recycled;
            // Cleared because the recycled row serves once; otherwise the next new top-level
            // variable would overwrite this one.
            recycled = nullptr;
            row->reset();
        } else if (currentGroup) {
            QTreeWidgetItem* last = currentGroup->childCount() ? currentGroup->child(currentGroup->childCount() - 1)
                                                               : nullptr;
            row = nullptr;
            // The row constructors take a view or a variable row as parent, not a title. The row
            // is therefore made at top level, detached, and inserted after the group's last child.
            auto* item = new VariableViewItem(this, nullptr);
            takeTopLevelItem(indexOfTopLevelItem(item));
            if (last)
                currentGroup->insertChild(currentGroup->indexOfChild(last) + 1, item);
            else
                currentGroup->insertChild(0, item);
            row = item;
        } else {
            QTreeWidgetItem* last = topLevelItemCount() ? topLevelItem(topLevelItemCount() - 1) : nullptr;
            row = new VariableViewItem(this, last);
        }
        row->setContext(contextFile, contextLine);
        row->setType(type);
        row->setListed(name, path, value, format, location, byteSize, bitSize);
    }
    if (!registry.contains(path))
        registry.insert(path, row);
    return row;
}

// ---- rows

void VariableView::clear()
{
    // The maps and pointers go before the rows, whose destructors call forgetRow. The parent,
    // group and recycled pointers would otherwise refer to deleted items. Formats fixed by the
    // user are lost here, unlike in deleteRow.
    registry.clear();
    formats.clear();
    states.clear();
    kinds.clear();
    counts.clear();
    recycled = nullptr;
    currentParent = nullptr;
    currentGroup = nullptr;
    QTreeWidget::clear();
}

// Works bottom up and backwards, since deleting a child shifts the indices after it. With children
// 0, 1, 2 and 1 stale, the visits are 2, 1, 0 and none is missed. A stale row takes its whole
// subtree with it.
void VariableView::removeStale(QTreeWidgetItem* item)
{
    for (int i = item->childCount() - 1; i >= 0; --i)
        removeStale(item->child(i));
    if (dynamic_cast<VariableViewItem*>(item) &&
        static_cast<VariableViewItem*>(item)->state() == VariableViewItem::Stale)
        deleteRow(static_cast<VariableViewItem*>(item));
}

// Clears the path records of the subtree before deleting it. Children die with their parent, and
// their destructors remove just the registry entry, so expansion states have to be dropped here.
// Paths registered to another row are kept.
void VariableView::deleteRow(VariableViewItem* row)
{
    std::vector<QTreeWidgetItem*> stack{row};
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        if (dynamic_cast<VariableViewItem*>(item)) {
            auto* r = static_cast<VariableViewItem*>(item);
            if (registry.value(r->path()) == r)
                forgetPath(r->path());
        }
        for (int i = 0; i < item->childCount(); ++i)
            stack.push_back(item->child(i));
    }
    delete row;
}

// Ends a relisting. currentParent is reset because the row it names may be gone, and the
// properties are shown again for whatever item is current after the deletions.
void VariableView::removeStaleItems()
{
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        removeStale(topLevelItem(i));
    currentParent = nullptr;
    showProperties(currentItem());
}

// Uses setState rather than markStale, because the iterator already reaches the descendants.
void VariableView::markAllStale()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (dynamic_cast<VariableViewItem*>(*it))
            static_cast<VariableViewItem*>(*it)->setState(VariableViewItem::Stale);
}

void VariableView::ageTopLevelItems()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (dynamic_cast<VariableViewItem*>(topLevelItem(i))) {
            auto* r = static_cast<VariableViewItem*>(topLevelItem(i));
            r->setAge(r->age() + 1);
        }
}

// With a limit of 3, a row of age 2 stays and one of age 3 goes together with its children.
// Deleting after the loop keeps the indices steady while it runs.
void VariableView::removeAgedItems(int limit)
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (dynamic_cast<VariableViewItem*>(topLevelItem(i))) {
            auto* r = static_cast<VariableViewItem*>(topLevelItem(i));
            if (r->age() >= limit)
                r->markStale();
        }
    removeStaleItems();
}

// Makes the titled group current, so that new top-level rows go into it. An existing title is
// reused along with its rows, and markStale prepares those rows for a relisting. A new title goes
// after the current group, or last if there is none.
void VariableView::beginGroup(const QString& title, bool markStale)
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0) == title) {
            currentGroup = topLevelItem(i);
            if (markStale)
                for (int c = 0; c < currentGroup->childCount(); ++c)
                    if (dynamic_cast<VariableViewItem*>(currentGroup->child(c)))
                        static_cast<VariableViewItem*>(currentGroup->child(c))->markStale();
            return;
        }
    QTreeWidgetItem* after = currentGroup;
    if (!after && topLevelItemCount())
        after = topLevelItem(topLevelItemCount() - 1);
    currentGroup = new GroupTitleItem(this, after, title);
}

// The count is stored in state 2 alone; other states leave an earlier count in place, so
// showAsArray can propose it again.
void VariableView::setPathExpansion(const QString& path, int kind, int state, int count)
{
    kinds.insert(path, kind);
    states.insert(path, state);
    if (state == 2)
        counts.insert(path, count);
}

// Returns false and leaves the outputs untouched when no state is recorded. Callers take that as a
// value that cannot be expanded.
bool VariableView::expansionOf(const QString& path, int* state, int* kind) const
{
    auto it = states.find(path);
    if (it == states.end())
        return false;
    if (state)
        *state = it.value();
    if (kind)
        *kind = kinds.value(path, 0);
    return true;
}

// The first registration wins, in line with the ownership test in forgetRow.
void VariableView::registerItem(VariableViewItem* row)
{
    if (!registry.contains(row->path()))
        registry.insert(row->path(), row);
}

void VariableView::unregisterPath(const QString& path) { registry.remove(path); }

void VariableView::pathsWithFormat(int format, QStringList& out) const
{
    for (auto it = formats.begin(); it != formats.end(); ++it)
        if (it.value() == format)
            out << it.key();
}

VariableViewItem* VariableView::selectedRow() const
{
    QTreeWidgetItem* item = currentItem();
    return item && dynamic_cast<VariableViewItem*>(item) ? static_cast<VariableViewItem*>(item) : nullptr;
}

// ---- expansion

void VariableView::setExpansion(VariableViewItem* row, int state, int count)
{
    // Records the new state and then lists just this row again, so the evaluator picks the state
    // up through the expansion callbacks. Without a current frame and a debugger nothing is
    // changed.
    DebugWindowHost* host = debugWindowHost();
    DebugFrame* frame = host ? host->currentFrame() : nullptr;
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!frame || !debugger)
        return;
    const QString path = row->path();
    states.insert(path, state);
    if (state == 2)
        counts.insert(path, count);
    row->markStale();
    currentParent = row->parentRow();
    DebugContext context;
    context.frame = frame;
    context.file = row->contextFile();
    context.line = row->contextLine();
    try {
        debugger->evaluateInto(&context, row->text(0), path, this);
    } catch (const ParserException&) {
        // The stale rows stay in the tree after a parse failure. Removing them here would delete
        // the very row the user acted on.
        currentParent = nullptr;
        return;
    }
    removeStaleItems();
    currentParent = nullptr;
    showProperties(currentItem());
    // The row may have been deleted as stale, so it is looked up by path instead of through the
    // old pointer.
    if (VariableViewItem* again = itemOf(path))
        again->setExpanded(true);
}

bool VariableView::askCount(int proposed, int* count)
{
    bool ok = false;
    // The proposal is bounded first, so a length of 0 is offered as 1. On cancel the caller's
    // count stays as it was.
    const int n = QInputDialog::getInt(this, tr("Array display"), tr("Number of elements"),
                                       qBound(1, proposed, DebugUiLimits::kMaxElements), 1,
                                       DebugUiLimits::kMaxElements, 1, &ok);
    if (ok)
        *count = n;
    return ok;
}

void VariableView::itemExpanded(QTreeWidgetItem* item)
{
    // Children are fetched when a row is opened while it has none; a row that already has some
    // just opens.
    if (!dynamic_cast<VariableViewItem*>(item) || item->childCount())
        return;
    auto* row = static_cast<VariableViewItem*>(item);
    int state = 0, kind = 0;
    if (!expansionOf(row->path(), &state, &kind))
        return;
    int count = kind == 0 ? countOf(row->path()) : 0;
    EnvironmentSettings* s = EnvironmentSettings::instance();
    const int prompt = s && s->debuggerArrayElementsPromptSize() ? s->debuggerArrayElementsPromptSize()->intValue() : 256;
    // Asks above the threshold: with the fallback of 256, an array of 300 elements prompts and one
    // of 256 does not.
    if (prompt < count) {
        // The dialog runs its own event loop, in which a refresh can delete the row. The path is
        // copied and the row looked up again afterwards.
        const QString path = row->path();
        if (!askCount(count, &count)) {
            if (VariableViewItem* r = itemOf(path))
                r->setExpanded(false);
            return;
        }
        row = itemOf(path);
        if (!row)
            return;
    }
    // An array opens as state 2 with its count, a pointer or structure as state 1.
    setExpansion(row, kind == 0 ? 2 : 1, count);
}

void VariableView::showAsString(bool on)
{
    if (VariableViewItem* row = on ? selectedRow() : nullptr)
        setExpansion(row, 3, 0);
}

void VariableView::showValue(bool on)
{
    if (VariableViewItem* row = on ? selectedRow() : nullptr)
        setExpansion(row, 0, 0);
}

void VariableView::dereference(bool on)
{
    if (VariableViewItem* row = on ? selectedRow() : nullptr)
        setExpansion(row, 1, 0);
}

void VariableView::showAsArray(bool on)
{
    VariableViewItem* row = on ? selectedRow() : nullptr;
    if (!row)
        return;
    const QString path = row->path();
    // Proposes the count remembered for this path, or 10 when there is none.
    int count = counts.contains(path) ? counts.value(path) : 10;
    if (!askCount(count, &count))
        return;
    if ((row = itemOf(path)))
        setExpansion(row, 2, count);
}

// ---- formats

QString VariableView::formatValue(const DebugValue& value, int format)
{
    if (format == -1)
        format = value.kind() == DebugValue::Float ? 10 : defaultDisplayFormat();
    // Format 11 is unsigned decimal, which toString takes as radix 10 plus a flag. Format 1
    // selects characters through another flag, and the remaining codes are the radix itself.
    if (format == 11)
        return value.toString(10, true);
    EnvironmentSettings* s = EnvironmentSettings::instance();
    const char* floatFormat = DebugValue::floatFormatOfSetting(
        s ? settingText(s->debuggerFloatingPointFormatDisplay()) : QStringLiteral("%g"));
    return value.toString(format, false, format == 1, floatFormat);
}

int VariableView::defaultDisplayFormat()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    const QString mode = s ? settingText(s->debuggerDefaultVariableDisplayMode()) : QStringLiteral("Hexadecimal");
    // Text matched by none of these tests, including the empty text of a missing option, gives 8
    // for octal. With no settings object at all the result is 16.
    if (mode == QLatin1String("Hexadecimal"))
        return 16;
    if (mode == QLatin1String("Decimal"))
        return 10;
    if (mode == QLatin1String("Binary"))
        return 2;
    if (mode == QLatin1String("Unsigned Decimal"))
        return 11;
    if (mode == QLatin1String("ASCII"))
        return 1;
    return 8;
}

void VariableView::fixFormat(int format)
{
    VariableViewItem* row = selectedRow();
    if (!row)
        return;
    row->setFormat(format);
    // Kept by path, so that a row deleted and listed again gets the same format from addItem.
    formats.insert(row->path(), format);
}

void VariableView::showAsBinary(bool on) { on ? fixFormat(2) : void(); }
void VariableView::showAsOctal(bool on) { on ? fixFormat(8) : void(); }
void VariableView::showAsDecimal(bool on) { on ? fixFormat(10) : void(); }
void VariableView::showAsUnsigned(bool on) { on ? fixFormat(11) : void(); }
void VariableView::showAsHexadecimal(bool on) { on ? fixFormat(16) : void(); }
void VariableView::showAsAscii(bool on) { on ? fixFormat(1) : void(); }

void VariableView::checkFormatAction(VariableViewItem* row)
{
    switch (row->effectiveFormat()) {
    case 1: characterAction->setChecked(true); break;
    case 2: binaryAction->setChecked(true); break;
    case 8: octalAction->setChecked(true); break;
    case 10: decimalAction->setChecked(true); break;
    case 11: unsignedAction->setChecked(true); break;
    case 16: hexadecimalAction->setChecked(true); break;
    default: break;
    }
}

void VariableView::currentRowChanged(QTreeWidgetItem* current)
{
    if (current && dynamic_cast<VariableViewItem*>(current))
        checkFormatAction(static_cast<VariableViewItem*>(current));
    showProperties(current);
}

// Rewrites the top-level rows that follow the default. Passing -1 again leaves the format as it
// was but regenerates the text, for the children as well; a top-level row with a fixed format is
// left alone.
void VariableView::displayModeChanged()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (dynamic_cast<VariableViewItem*>(topLevelItem(i))) {
            auto* r = static_cast<VariableViewItem*>(topLevelItem(i));
            if (r->format() == -1)
                r->setFormat(-1);
        }
}

// Both sort slots sort column 0 ascending, and compare() asks sortsByName() which key to use. The
// action must therefore be ticked before sortItems runs.
void VariableView::sortAlphabetic()
{
    sortByNameAction->setChecked(true);
    VarnelListView::setSorting(0, true);
    sortItems(0, Qt::AscendingOrder);
    hideSortIndicator();
}

void VariableView::sortNumeric()
{
    sortByAddressAction->setChecked(true);
    VarnelListView::setSorting(0, true);
    sortItems(0, Qt::AscendingOrder);
    hideSortIndicator();
}

// ---- editing

void VariableView::clickedItem(QTreeWidgetItem* item, int column)
{
    if (!item || !dynamic_cast<VariableViewItem*>(item) || column < 0)
        return;
    if (static_cast<VariableViewItem*>(item)->isColumnEditable(column))
        editItem(item, column);
}

bool VariableView::readsAsValue(const VariableViewItem* row, int format, const QString& typed)
{
    // Any text will do for the character format, because renamedItem takes just its first
    // character.
    if (format == 1)
        return true;
    const QString text = typed.trimmed();
    switch (row->value().kind()) {
    case DebugValue::Boolean: return text == QLatin1String("true") || text == QLatin1String("false");
    case DebugValue::Signed:
    case DebugValue::Unsigned: {
        int i = 0;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        // The prefixes follow C: 0x1F is radix 16, 0b101 radix 2 and 017 radix 8. A lone 0 stays
        // decimal, since the octal branch needs another character. 08 is refused because 8 is no
        // octal digit, and a bare 0x because no digits remain.
        int radix = 10;
        if (text.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
            radix = 16;
            i += 2;
        } else if (text.mid(i, 2).compare(QLatin1String("0b"), Qt::CaseInsensitive) == 0) {
            radix = 2;
            i += 2;
        } else if (text.mid(i, 1) == QLatin1String("0") && i + 1 < text.size()) {
            radix = 8;
            i += 1;
        }
        if (i >= text.size())
            return false;
        uint64_t v = 0;
        for (; i < text.size(); ++i) {
            // Letters map to 10 to 35, and 99 is above every radix used here. A digit outside
            // ASCII also gives a number far too large, so it is refused as well.
            const int d = text[i].isDigit() ? text[i].unicode() - '0'
                          : text[i].isLetter() && text[i].unicode() < 128 ? text[i].toLower().unicode() - 'a' + 10
                                                                           : 99;
            if (d >= radix)
                return false;
            // Tested before multiplying, because unsigned arithmetic wraps silently. For
            // 18446744073709551616, v is 1844674407370955161 and d is 6; the bound is
            // 1844674407370955160, so the text is refused. With a last digit of 5 the bound is one
            // higher and it passes.
            if (v > (UINT64_MAX - (uint64_t)d) / (uint64_t)radix)
                return false;
            v = v * (uint64_t)radix + (uint64_t)d;
        }
        return true;
    }
    case DebugValue::Float: {
        const QByteArray bytes = text.toLatin1();
        // On empty text strtod stops at the terminator, which would satisfy the test below.
        // Otherwise the whole text must be consumed: 1.5 passes, 1.5x does not.
        if (bytes.isEmpty())
            return false;
        char* end = nullptr;
        std::strtod(bytes.constData(), &end);
        return end && *end == 0;
    }
    default: return true;
    }
}

void VariableView::renamedItem(QTreeWidgetItem* item, int column, const QString& text)
{
    if (column != VariableViewItem::ValueColumn || !item || !dynamic_cast<VariableViewItem*>(item))
        return;
    auto* row = static_cast<VariableViewItem*>(item);
    int f = row->format();
    if (f == -1)
        f = defaultDisplayFormat();
    DebugValue value;
    if (f == 1) {
        // The character format stores the code of the first character, so A gives 65. Empty text
        // and characters from 256 up give 0. The size comes from the current value, to keep its
        // width.
        const int code = text.isEmpty() ? 0 : text[0].unicode() < 256 ? text[0].unicode() : 0;
        value = DebugValue((int64_t)code, row->value().size());
    } else {
        if (!readsAsValue(row, f, text)) {
            // Passing both strings to one arg call replaces them in a single pass, so a typed %2
            // appears as typed and is not filled with the type.
            if (MainWindowServices* services = mainWindowServices())
                services->statusMessage(MainWindowServices::WarningMessage,
                                        tr("'%1' is not a value of type %2")
                                            .arg(text, row->type().isEmpty()
                                                           ? QString::fromLatin1(row->value().typeName())
                                                           : row->type()));
            // The delegate has already put the typed text in the cell; this brings the stored
            // value back.
            row->refreshValueText();
            return;
        }
        value = DebugValue(row->value(), text.trimmed());
    }
    assignValue(row, value);
    // Forces updateValue past its shortcut. If the assignment did not take effect the value
    // compares equal, and the typed text would otherwise stay in the cell.
    row->setState(VariableViewItem::Restored);
    refresh();
}

void VariableView::assignValue(VariableViewItem* row, const DebugValue& value)
{
    DebugWindowHost* host = debugWindowHost();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!host || !debugger)
        return;
    // The row's own context: a name is looked up where the row was listed, not at "no file, line 0".
    DebugContext context;
    context.frame = host->currentFrame();
    context.file = row->contextFile();
    context.line = row->contextLine();
    // A rejected assignment raises no message here. The refresh that renamedItem runs next shows
    // the value the debugger reports.
    try {
        debugger->assignValue(&context, row->path(), value);
    } catch (const ParserException&) {
    }
}

void VariableView::refresh()
{
    DebugWindowHost* host = debugWindowHost();
    // The frame is null without a host, so each updateFromDebugger has to accept null.
    updateFromDebugger(host ? host->currentFrame() : nullptr);
    showProperties(currentItem());
}

// ---- data actions, context menu, properties, memory, data tips

void VariableView::applyEdit(const QString& suffix, bool repeatPath)
{
    DebugWindowHost* host = debugWindowHost();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    VariableViewItem* row = selectedRow();
    if (!row || !host || !debugger || !host->currentFrame())
        return;
    DebugContext context;
    context.frame = host->currentFrame();
    context.file = row->contextFile();
    context.line = row->contextLine();
    // The edit is an expression evaluated for its side effect. For path x, the suffix =~ with
    // repeatPath gives x=~x, and ++ without it gives x++. The result is discarded.
    const QString expression = row->path() + suffix + (repeatPath ? row->path() : QString());
    try {
        DebugValue result;
        debugger->evaluate(&context, expression, &result);
    } catch (const ParserException&) {
    }
    host->selectCallFrame(host->selectedFrameIndex());
    if (MainWindowServices* services = mainWindowServices())
        services->focusToolWindow(this);
}

void VariableView::dataSetToZero() { applyEdit(QStringLiteral("=0"), false); }
void VariableView::dataSetToOne() { applyEdit(QStringLiteral("=1"), false); }
void VariableView::dataIncrement() { applyEdit(QStringLiteral("++"), false); }
void VariableView::dataDecrement() { applyEdit(QStringLiteral("--"), false); }
void VariableView::dataInvert() { applyEdit(QStringLiteral("=~"), true); }
void VariableView::dataNegate() { applyEdit(QStringLiteral("=-"), true); }

void VariableView::showContextMenu(QTreeWidgetItem* item, const QPoint& globalPos, int)
{
    if (!item || !dynamic_cast<VariableViewItem*>(item))
        return;
    auto* row = static_cast<VariableViewItem*>(item);
    checkFormatAction(row);
    int state = 0, kind = 0;
    const bool found = expansionOf(row->path(), &state, &kind);
    // String and array views suit pointers and arrays, while plain value and dereference need a
    // pointer, kind 1. A structure, kind 2, gets none of the four.
    stringAction->setEnabled(found && kind != 2);
    arrayAction->setEnabled(found && kind != 2);
    valueAction->setEnabled(found && kind == 1);
    dereferenceAction->setEnabled(found && kind == 1);
    if (found) {
        // The order follows the state codes, so state 2 picks the array action at index 2.
        // Reordering the list would tick the wrong entry.
        QAction* checked[] = {valueAction, dereferenceAction, arrayAction, stringAction};
        for (QAction* a : checked) {
            // Ticking an action normally emits toggled, which would call setExpansion just because
            // the menu was opened.
            const QSignalBlocker block(a);
            a->setChecked(a == checked[qBound(0, state, 3)]);
        }
    }
    removeMenuAccelerators(popup);
    popup->exec(globalPos);
}

void VariableView::showProperties(QTreeWidgetItem* item)
{
    DebugWindowHost* host = debugWindowHost();
    // Without a host or a variable row the call does nothing, so a property set added earlier is
    // not replaced.
    if (!host || !item || !dynamic_cast<VariableViewItem*>(item))
        return;
    auto* row = static_cast<VariableViewItem*>(item);
    auto* list = new PropertyValueList(1);
    auto add = [&](const char* key, const QString& text) {
        auto* v = new SimplePropertyValue(variableproperties::definition(key), text);
        v->setAutoDelete(true);
        list->append(v);
    };
    add("name", row->text(0));
    add("expression", row->path());
    add("type", row->type());
    add("address", row->location().valid ? row->location().text : QString());
    add("byteSize", QString::number(row->byteSize()));
    add("value", row->text(1));
    // Uses the row's present format, so that the previous and the current value can be compared
    // directly.
    add("previousValue", formatValue(row->previousValue(), row->format()));
    add("filename", row->contextFile());
    add("linenumber", QString::number(row->contextLine()));
    host->addPropertySet(QStringLiteral("variable-properties"), this, tr("Variable Properties"), list, false);
}

void VariableView::properties()
{
    DebugWindowHost* host = debugWindowHost();
    if (!host)
        return;
    // Fills the set for the current item before the host is asked to show it.
    showProperties(currentItem());
    host->showPropertySet(QStringLiteral("variable-properties"));
}

void VariableView::locateMemory()
{
    VariableViewItem* row = selectedRow();
    MemoryLocateTarget* memory = currentMemoryWindow();
    if (!row || !memory)
        return;
    memory->locateExpression(row->location().text, QString::number(row->byteSize()));
    if (MainWindowServices* services = mainWindowServices())
        services->showToolWindow(memory->memoryWindow(), true);
}

bool VariableView::extendedTipsEnabled()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    if (!s)
        return false;
    // Covers the same six option indices that extendedValueRows reads. A missing option counts as
    // off.
    for (int i = 0; i < 6; ++i)
        if (EnvironmentPropertyValue* o = s->extendedDatatip(i); o && o->boolValue())
            return true;
    return false;
}

QString VariableView::extendedValueRow(const QString& valueText, const QString& word)
{
    const QString dark = QApplication::palette().color(QPalette::Dark).name();
    // The value is escaped, the word is not, so callers must pass plain words. The three-string
    // arg replaces in one pass: a value that contains %2 is shown as it is instead of being
    // expanded.
    return QStringLiteral("<tr><td align=\"right\" width=\"50%\"><b>%1</b>&nbsp;</td width=\"50%\"><td><font "
                          "color=\"%3\">&nbsp;%2</font></td></tr>")
        .arg(valueText.toHtmlEscaped(), word, dark);
}

QString VariableView::extendedValueRows(const DebugValue& value)
{
    if (!value.isNumeric())
        return value.toString(10);
    EnvironmentSettings* s = EnvironmentSettings::instance();
    // The settings' order: ASCII, Binary, Octal, Decimal, Unsigned Decimal, Hexadecimal.
    auto on = [s](int i) {
        EnvironmentPropertyValue* o = s ? s->extendedDatatip(i) : nullptr;
        return o && o->boolValue();
    };
    const char* floatFormat = DebugValue::floatFormatOfSetting(
        s ? settingText(s->debuggerFloatingPointFormatDisplay()) : QStringLiteral("%g"));
    QString rows;
    // The rows appear in a fixed display order, decimal first, that differs from the order of the
    // option indices.
    if (on(3))
        rows += extendedValueRow(value.toString(10, false, false, floatFormat), QStringLiteral("decimal"));
    if (on(5))
        rows += extendedValueRow(value.toString(16), QStringLiteral("hexadecimal"));
    if (on(1))
        rows += extendedValueRow(value.toString(2), QStringLiteral("binary"));
    if (on(2))
        rows += extendedValueRow(value.toString(8), QStringLiteral("octal"));
    if (on(0))
        rows += extendedValueRow(value.toString(10, false, true), QStringLiteral("ASCII"));
    if (on(4))
        rows += extendedValueRow(value.toString(10, true), QStringLiteral("unsigned"));
    return rows;
}

QString VariableView::tipAt(const QPoint& pos, QRect* rect) const
{
    QTreeWidgetItem* item = itemAt(pos);
    if (!item || !dynamic_cast<VariableViewItem*>(item) || !extendedTipsEnabled())
        return QString();
    auto* row = static_cast<VariableViewItem*>(item);
    const DebugValue::Kind k = row->value().kind();
    // Tips are limited to integers. A Restored row has none, because its cell may show an error
    // while the stored value is an older one.
    if (row->state() == VariableViewItem::Restored || (k != DebugValue::Signed && k != DebugValue::Unsigned))
        return QString();
    if (rect)
        *rect = visualItemRect(item);
    // The path is escaped because expressions such as p->y or &x contain characters that rich text
    // would read as markup.
    return QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + row->path().toHtmlEscaped() +
           QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" cellpadding=\"0\" "
                          "cellspacing=\"0\">") +
           extendedValueRows(row->value()) + QStringLiteral("</table>");
}

bool VariableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QRect rect;
        const QString tip = tipAt(help->pos(), &rect);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), rect);
        // Handled here even when there is no tip, so the base class does not show one of its own.
        return true;
    }
    return VarnelListView::viewportEvent(event);
}
