#pragma once
// The tree list in which every variable window shows values (the watch, autos, locals, globals and
// quick watch windows, later the registers). It is the builder the debugger lists into: the
// debugger reports each value and asks how far to unfold pointers, arrays and structures; the view
// makes rows of the reports and remembers per expression path how the user wants each value shown
// (display format, expansion, element count), so the answers survive every refresh. Values that
// changed since the last listing are red with their ancestors; values are edited in place or
// through the data actions, in the row's own context; a row's properties go to the Properties pane.
//
// Locations belong to the debugger and live only until its next evaluation: a row keeps what it
// needs of one (its text and its place in the location order), never the handle.
#include <cstdint>

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "debugger/debugvalue.h"
#include "debugger/symbolicdebugger.h"
#include "ide/frame/base/varnellistview.h"

class QAction;
class QActionGroup;
class VarnelPopupMenu;
class VariableView;
class PropertyClass;

// What a row keeps of a location: its text and its place among the others.
struct RowLocation {
    bool valid = false;
    QString text;
    int kind = 0;
    uint64_t address = 0;
    int bitOffset = 0;

    static RowLocation of(MarkerType* marker);
    // -1, 0 or 1; rows without a location are equal among themselves and come before the others.
    int compare(const RowLocation& other) const;
};

class VariableViewItem : public VarnelListViewItem {
public:
    enum State { Unchanged = 0, Changed = 1, Stale = 2, Restored = 3 };
    enum Column { NameColumn = 0, ValueColumn = 1, TypeColumn = 2 };
    static constexpr int kType = QTreeWidgetItem::UserType + 100;

    // An empty top-level row after `after` (first when null), or an empty child row.
    VariableViewItem(VariableView* view, QTreeWidgetItem* after);
    VariableViewItem(VariableViewItem* parent, QTreeWidgetItem* after);
    // A restored or error row: the value column shows the text, there is no value.
    VariableViewItem(VariableView* view, QTreeWidgetItem* after, int state, const QString& file, int line,
                     const QString& name, const QString& path, const QString& valueText, int format);
    // A listed child.
    VariableViewItem(VariableViewItem* parent, QTreeWidgetItem* after, const QString& file, int line,
                     const QString& name, const QString& path, const DebugValue& value, const QString& type,
                     int format, const RowLocation& location, int byteSize, int bitSize);
    ~VariableViewItem() override;

    VariableView* view() const { return owner; }
    VariableViewItem* parentRow() const;
    int state() const { return state_; }
    void setState(int state);
    const DebugValue& value() const { return value_; }
    const DebugValue& previousValue() const { return previous_; }
    int format() const { return format_; }
    // The format a row shows: its own, or for -1 the default of its kind.
    int effectiveFormat() const;
    const QString& path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    const QString& type() const { return type_; }
    void setType(const QString& type)
    {
        type_ = type;
        setText(TypeColumn, type);
    }
    const RowLocation& location() const { return location_; }
    int byteSize() const { return byteSize_; }
    int bitSize() const { return bitSize_; }
    const QString& contextFile() const { return contextFile_; }
    int contextLine() const { return contextLine_; }
    void setContext(const QString& file, int line)
    {
        contextFile_ = file;
        contextLine_ = line;
    }
    int age() const { return age_; }
    void setAge(int age) { age_ = age; }
    bool isColumnEditable(int column) const { return editable & (1 << column); }
    void setColumnEditable(int column, bool on);
    void setExpandable(bool on);

    // Takes a listing's report for the row (Algorithms of the view).
    void updateValue(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                     const RowLocation& location, int byteSize, int bitSize);
    void setListed(const QString& name, const QString& path, const DebugValue& value, int format,
                   const RowLocation& location, int byteSize, int bitSize);
    void setFormat(int format);
    void setError(const QString& text);
    void markStale();
    void markChanged();
    void refreshValueText();
    void reset();

    QVariant data(int column, int role) const override;
    bool operator<(const QTreeWidgetItem& other) const override;
    int compare(const QTreeWidgetItem* other) const;

private:
    void init();

    VariableView* owner;
    int state_ = Unchanged;
    DebugValue value_;
    DebugValue previous_;
    int format_ = -1;
    QString contextFile_;
    int contextLine_ = 0;
    QString path_;
    QString type_;
    RowLocation location_;
    int byteSize_ = 0;
    int bitSize_ = 0;
    int age_ = 0;
    int editable = 0;
};

// A bold heading row under which a window groups rows.
class GroupTitleItem : public VarnelListViewItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 101;
    GroupTitleItem(QTreeWidget* view, QTreeWidgetItem* after, const QString& title);
};

// The builder's reset is not the item view's (which the model's resets call): kept apart here.
class ResettableBuilder : public VariableListBuilder {
public:
    void reset() final { builderReset(); }
    virtual void builderReset() = 0;
};

class VariableView : public VarnelListView, public ResettableBuilder {
    Q_OBJECT
public:
    // Formats: 2 binary, 8 octal, 10 decimal, 11 unsigned, 16 hexadecimal, 1 character, -1 default.
    // Expansion kinds: 0 array, 1 pointer, 2 structure; states: 0 value, 1 unfold, 2 as an array of
    // a count, 3 as a string.
    VariableView(QWidget* parent, int defaultFormat);
    ~VariableView() override;

    // ---- VariableListBuilder
    void setContext(const DebugContext* context) override;
    int pointerExpansion(const QString& path, const QString& pointeeType, unsigned address, int* count) override;
    int arrayExpansion(const QString& path, const QString& elementType, int* count) override;
    int structExpansion(const QString& path, const QString& type) override;
    void addValue(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                  MarkerType* location) override;
    Parent beginStruct(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                       MarkerType* location, unsigned size) override;
    void endStruct(Parent previous) override;
    Parent beginArray(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                      MarkerType* location, unsigned size) override;
    void endArray(Parent previous) override;
    void builderReset() override { clear(); }

    // ---- own virtual operations
    virtual void assignValue(VariableViewItem* row, const DebugValue& value);
    virtual void updateFromDebugger(DebugFrame* frame) = 0;
    virtual void refresh();
    virtual void showContextMenu(QTreeWidgetItem* item, const QPoint& globalPos, int column);

    // ---- for the windows that own a view
    void clear();
    VariableViewItem* addItem(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                              const RowLocation& location, int byteSize, int bitSize);
    void removeStaleItems();
    void markAllStale();
    void ageTopLevelItems();
    void removeAgedItems(int limit);
    void beginGroup(const QString& title, bool markStale);
    void setPathExpansion(const QString& path, int kind, int state, int count);
    bool expansionOf(const QString& path, int* state, int* kind) const;
    int countOf(const QString& path) const { return counts.value(path, 0); }
    VariableViewItem* itemOf(const QString& path) const { return registry.value(path, nullptr); }
    void registerItem(VariableViewItem* row);
    void unregisterPath(const QString& path);
    void setPathFormat(const QString& path, int format) { formats.insert(path, format); }
    void pathsWithFormat(int format, QStringList& out) const;
    void setExpansion(VariableViewItem* row, int state, int count);
    void setCurrentParent(QTreeWidgetItem* parent) { currentParent = parent; }
    void setRecycledRow(VariableViewItem* row) { recycled = row; }
    int viewDefaultFormat() const { return defaultFormat; }
    void hideSortIndicator();
    VariableViewItem* selectedRow() const;
    // Deletes a row with its descendants (their paths leave the registry and the path maps).
    void deleteRow(VariableViewItem* row);

    static QString formatValue(const DebugValue& value, int format);
    static int defaultDisplayFormat();
    static bool extendedTipsEnabled();
    static QString extendedValueRows(const DebugValue& value);
    static QString extendedValueRow(const QString& valueText, const QString& word);
    // The data tip of the row at a viewport position; empty when none is shown there.
    QString tipAt(const QPoint& viewportPos, QRect* rect) const;
    // Text that does not read as a value of the row's kind and format gives false.
    static bool readsAsValue(const VariableViewItem* row, int format, const QString& text);

    // The actions, in their order of creation.
    QAction* binaryAction;
    QAction* octalAction;
    QAction* decimalAction;
    QAction* unsignedAction;
    QAction* hexadecimalAction;
    QAction* characterAction;
    QAction* stringAction;
    QAction* arrayAction;
    QAction* valueAction;
    QAction* dereferenceAction;
    QAction* sortByNameAction;
    QAction* sortByAddressAction;
    VarnelPopupMenu* popupMenu() const { return popup; }
    bool sortsByName() const;

    QTreeWidgetItem* itemFromIndexPublic(const QModelIndex& index) const { return itemFromIndex(index); }
    bool isLiveItem(QTreeWidgetItem* item) const;
    // Closes an in-place editor open on the row's name or value, its text dropped.
    void cancelEdit(QTreeWidgetItem* row);
    // Called by a row being deleted.
    void forgetRow(VariableViewItem* row);

Q_SIGNALS:
    // A column was edited in place: the row, the column and the text typed.
    void itemRenamed(QTreeWidgetItem* item, int column, const QString& text);

public Q_SLOTS:
    void dataIncrement();
    void dataDecrement();
    void dataSetToZero();
    void dataSetToOne();
    void dataInvert();
    void dataNegate();
    void displayModeChanged();
    void showProperties(QTreeWidgetItem* item);
    void properties();
    void locateMemory();

protected Q_SLOTS:
    void itemExpanded(QTreeWidgetItem* item);
    void showAsBinary(bool on);
    void showAsOctal(bool on);
    void showAsDecimal(bool on);
    void showAsUnsigned(bool on);
    void showAsHexadecimal(bool on);
    void showAsAscii(bool on);
    void showAsString(bool on);
    void showAsArray(bool on);
    void showValue(bool on);
    void dereference(bool on);
    void sortAlphabetic();
    void sortNumeric();
    void clickedItem(QTreeWidgetItem* item, int column);
    virtual void renamedItem(QTreeWidgetItem* item, int column, const QString& text);

protected:
    void applyEdit(const QString& suffix, bool repeatPath);
    void currentRowChanged(QTreeWidgetItem* current);
    void checkFormatAction(VariableViewItem* row);
    void fixFormat(int format);
    // The number of elements asked for; false when the user cancelled.
    bool askCount(int proposed, int* count);
    bool viewportEvent(QEvent* event) override;

    // Two globals of one name (a file-local beside a public one) share a path: within one listing
    // the first keeps the row, so the row neither shows the other's value nor turns red each time.
    void beginDistinctListing();
    void endDistinctListing() { distinct = false; }

    QTreeWidgetItem* currentParent = nullptr;
    QString contextFile;
    int contextLine = 0;
    VariableViewItem* recycled = nullptr;
    int defaultFormat;
    bool destroying = false;

private:
    void removeStale(QTreeWidgetItem* item);
    void forgetPath(const QString& path);

    QActionGroup* formatGroup;
    QActionGroup* expansionGroup;
    QActionGroup* sortGroup;
    VarnelPopupMenu* popup;
    QMap<QString, int> formats;
    QMap<QString, int> states;
    QMap<QString, int> kinds;
    QMap<QString, int> counts;
    QHash<QString, VariableViewItem*> registry;
    QTreeWidgetItem* currentGroup = nullptr;
    bool distinct = false;
    QSet<QString> listedTop;
    int skipDepth = 0;
};

// The shared definitions through which the Properties pane shows a row.
namespace variableproperties {
PropertyClass* definition(const char* key);
}
