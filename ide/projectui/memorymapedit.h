#pragma once
// The document window of memory map and section placement files: the document as a tree list, one
// item per node with its name and, for memory maps, its address and size. Nodes are added, renamed,
// moved, cut, copied, pasted and deleted here; the other attributes are edited in the Properties
// pane. While editing, the view is the authority on the tree: cut, copy and save link the elements
// again from the items, so the file written is always what the view shows. Elements the view does
// not show (unknown tags, nodes outside the nesting rules) stay where they were.
//
// Order: ordered items (sections, and segments of a placement) go above the others, the one with
// the larger order key first; the others by address, the larger first, an item without a start
// counting as 0xFFFFFFFF. Both are strict orders.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

#include "ide/editors/codeedit/edit.h"
#include "ide/frame/base/varnellistview.h"
#include "project/filetypes/filetype.h"
#include "project/memorymap.h"
#include "project/memorymapproperties.h"

class MemoryMapEdit;
class PropertyListViewItem;
class QAction;
class VarnelAction;
class VarnelPopupMenu;

class MemoryMapViewItem : public VarnelListViewItem, public MemoryMapNodeView {
public:
    MemoryMapViewItem(QTreeWidget* view, MemoryMapElement* element);
    MemoryMapViewItem(QTreeWidgetItem* parent, MemoryMapElement* element);
    // Outside any view, until it is added.
    explicit MemoryMapViewItem(MemoryMapElement* element);

    MemoryMapElement* element() const { return node; }
    int orderKey() const { return order; }
    void setOrderKey(int key) { order = key; }
    // Icon and column texts from the element (the view's columns, editable unless read-only).
    void fill();
    void fill(int columns, bool editable);
    bool operator<(const QTreeWidgetItem& other) const override;

    MemoryMapElement* nodeElement() const override { return node; }
    QString nodeName() const override { return text(0); }
    quint32 baseAddress() const override;
    void nodeChanged(int column, bool resort, bool icon) override;

private:
    MemoryMapEdit* editor() const;

    MemoryMapElement* node;
    int order = 0;
};

class MemoryMapEdit : public VarnelListView, public Edit {
    Q_OBJECT
public:
    // The IDE's command codes that isCommandEnabled answers.
    enum Command {
        SaveCommand = 2,
        SaveAsCommand = 3,
        NoneCommand = 7,
        CutCommand = 10,
        CopyCommand = 16,
        PasteCommand = 29,
        UndoCommand = 38,
        RedoCommand = 39,
        ExpandCommand = 107,
        ExpandAllCommand = 108,
        CollapseCommand = 109,
        CollapseAllCommand = 110
    };

    MemoryMapEdit(QWidget* parent, bool showAddresses);
    ~MemoryMapEdit() override;

    bool showsAddresses() const { return addresses; }
    MemoryMap& document() { return map; }
    // Reads the file into the view (asking first to save a modified document); false, with no
    // items, when it cannot be read.
    bool openFile(const QString& path);
    // Writes the view's tree; false, the user told and the editor still modified, when it cannot.
    bool saveTo(const QString& path);
    // Links the elements from the items, from the item and its later siblings down.
    void syncTreeFromView(QTreeWidgetItem* start);
    // The items of the element chain below the parent (the top of the view for none); elements the
    // nesting rules refuse get none. The first item made, or null.
    MemoryMapViewItem* buildItems(MemoryMapElement* first, MemoryMapViewItem* parent);
    // The menu of the item as a right click builds it (null for none); the caller owns it.
    VarnelPopupMenu* makeContextMenu(MemoryMapViewItem* item);
    MemoryMapViewItem* contextItem() const { return context; }
    void setContextItem(MemoryMapViewItem* item) { context = item; }
    QString statusText() const;
    int undoCount() const { return int(undoList.size()); }
    int redoCount() const { return int(redoList.size()); }
    // The process-wide clipboard's element, or null.
    static const MemoryMapElement* clipboard();
    static void clearClipboard();
    // Where Save As and Open ask for a file (tests answer without a dialog); null: a file dialog.
    static void setFileNameAsker(std::function<QString(QWidget*, const QString& caption, bool save)> asker);
    // Whether a child of that type may stand below a parent of that type.
    static bool nestingAllowed(int parentType, int childType);

    // Edit
    Path fileName() const override { return path; }
    void setDocumentState(ModState, bool) override {}
    bool load(const Path& file) override { return openFile(file.nativePath()); }
    bool isModified() const override { return modified; }
    bool isReadOnly() const override { return map.isReadOnly(); }
    bool save() override { return saveTo(path.nativePath()); }
    bool close(bool alsoDelete) override;
    void setCaption(const QString& caption) override { setWindowTitle(caption); }
    bool isCommandEnabled(int command) override;

    VarnelAction* newProcessorAction = nullptr;
    VarnelAction* newSegmentAction = nullptr;
    VarnelAction* newRegisterGroupAction = nullptr;
    VarnelAction* newSectionAction = nullptr;
    VarnelAction* newRegisterAction = nullptr;
    VarnelAction* newBitFieldAction = nullptr;
    VarnelAction* moveUpAction = nullptr;
    VarnelAction* moveDownAction = nullptr;

Q_SIGNALS:
    void saved();
    void renamed();
    void finished();
    void saved(Edit* editor);
    void renamed(Edit* editor);
    void editorFocused();

public Q_SLOTS:
    bool saveAndClose();
    bool close() { return close(true); }
    void undo();
    void redo();
    void loadFile();
    void saveFile() { save(); }
    void saveAs();
    void changed();
    void selectionChanged();
    void cut();
    void copy();
    void paste();
    void del();
    void moveup() { move(-1); }
    void movedown() { move(1); }
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);
    void itemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    void newProcessor() { newNode(MemoryMapElement::Processor); }
    void newSegment() { newNode(MemoryMapElement::MemorySegment); }
    void newSection() { newNode(MemoryMapElement::ProgramSection); }
    void newRegister() { newNode(MemoryMapElement::Register); }
    void newRegisterGroup() { newNode(MemoryMapElement::RegisterGroup); }
    void newBitField() { newNode(MemoryMapElement::BitField); }
    void addToWatch();
    void locateMemory();
    void setAllOpen() { setAllOpenState(true); }
    void setAllClosed() { setAllOpenState(false); }
    void properties();
    // The Properties pane's edit of a shown value.
    void valueChanged(PropertyListViewItem* item);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MemoryMapViewItem;
    struct UndoRecord {
        MemoryMapViewItem* first;
        MemoryMapViewItem* second;
        int kind;  // 0 swap, 1 removal, 2 insertion
    };

    void markModified();
    void newNode(int type);
    void move(int by);
    void takeOut(MemoryMapViewItem* parent, MemoryMapViewItem* item);
    void putBack(MemoryMapViewItem* parent, MemoryMapViewItem* item);
    void apply(const UndoRecord& record, bool forward);
    void record(const UndoRecord& record);
    void syncItem(MemoryMapViewItem* item);
    void clearUndoState();
    void releaseItems();
    void forget(QTreeWidgetItem* item);
    void setAllOpenState(bool open);
    int nextOrderKey() { return orderCounter++; }
    MemoryMapViewItem* viewItem(QTreeWidgetItem* item) const { return static_cast<MemoryMapViewItem*>(item); }

    MemoryMap map;
    bool addresses;
    bool modified = false;
    Path path;
    MemoryMapViewItem* context = nullptr;
    int orderCounter = 1;
    QList<UndoRecord> undoList, redoList;
    QSet<MemoryMapViewItem*> removed;
    // Every element an item shows, in the view or among the removed items.
    QSet<const MemoryMapElement*> shown;
    int focusDepth = 0;
    bool editing = false;
};

// Where the memory-map file type puts its editors: the main window's workspace.
class MemoryMapWorkspace {
public:
    virtual ~MemoryMapWorkspace() = default;
    virtual QWidget* mainWindow() = 0;
    // The open editor window of the path, or null.
    virtual QWidget* findEditor(const QString& path) = 0;
    virtual void activate(QWidget* editor) = 0;
    virtual void addWindow(QWidget* editor) = 0;
    virtual void addRecentFile(const QString& path) = 0;
};
void setMemoryMapWorkspace(MemoryMapWorkspace* workspace);
MemoryMapWorkspace* memoryMapWorkspace();

class MemoryMapFileType : public FileType {
public:
    MemoryMapFileType(bool showAddresses, FileTypeHandler* handler);
    bool edit(const QString& path, bool flag) override;
    bool showsAddresses() const { return addresses; }

private:
    bool addresses;
};
