#pragma once
// What the target recorded while it ran: the "Execution Counts" window lists every executed address
// that maps to a source position, with its count; the "Execution Trace" window lists the trace
// buffer's entries, oldest first, with the cycle ticks between them, and sets up the target's trace
// from its context menu and, at each session's start, from what the session file kept. A double
// click on a row shows the program as at that row's address. Rows keep what the debugger reported
// and make their texts when painted, so a million of them stay cheap.
#include <QPointer>
#include <QString>

#include "ide/debugui/displaywindow.h"
#include "ide/frame/base/sessionobject.h"
#include "ide/frame/base/varnellistview.h"

class QAction;

// A row that keeps what the debugger reported and makes its column texts from it.
class ReportedItem : public VarnelListViewItem {
public:
    ReportedItem() : VarnelListViewItem(static_cast<QTreeWidget*>(nullptr)) {}
    virtual QString columnText(int column) const = 0;
    QVariant data(int column, int role) const override;

protected:
    // The column the view sorts by.
    int sortColumn() const { return treeWidget() ? treeWidget()->sortColumn() : 0; }
};

// One row of the counts window.
class EListViewItem : public ReportedItem {
public:
    EListViewItem(int count, unsigned extra, unsigned address, const QString& file, int line, const QString& function);

    // Counts as signed numbers, addresses as unsigned ones, the rest by text.
    bool operator<(const QTreeWidgetItem& other) const override;
    QString columnText(int column) const override;

    int count;
    unsigned extra;  // what the debugger reports beside the count; not shown
    unsigned address;
    QString file;
    int line;
    QString function;
};

// One row of the trace window.
class TListViewItem : public ReportedItem {
public:
    TListViewItem(unsigned entry, int ticks, int mode, const QString& file, int line, unsigned address,
                  const QString& function, const QString& description);

    // Entry numbers and tick differences as unsigned numbers, the rest by text.
    bool operator<(const QTreeWidgetItem& other) const override;
    QString columnText(int column) const override;

    unsigned entry;
    int ticks;  // the difference to the entry before
    int mode;   // the debug mode the position was looked up in
    QString file;
    int line;
    unsigned address;
    QString function;
    QString description;
};

class ExecutionCountWindow : public DisplayWindow, public SessionObject {
    Q_OBJECT
public:
    explicit ExecutionCountWindow(QWidget* parent);

    void update() override;
    bool canSave() override { return true; }
    QStringList displayLines() override;

    // Nothing of the window goes into the session file.
    void saveSession(QDomDocument&, QDomElement&) override {}
    void loadSession(QDomDocument&, QDomElement&) override {}

    VarnelListView* list() const { return list_; }

public Q_SLOTS:
    void reset() override;
    void gotoSource(QTreeWidgetItem* item);

private:
    VarnelListView* list_;
};

class TraceWindow : public DisplayWindow, public SessionObject {
    Q_OBJECT
public:
    // What is traced, as the target's capabilities give it too.
    enum TraceKind { Instructions = 1, Jumps = 2, Breakpoints = 4, Cycles = 8 };
    // The context menu's entries, as activated() takes them.
    enum EntryId { TraceInstructions, TraceJumps, TraceBreakpoints, TraceCycles, Enabled, WrapOnFull, Reset, EntryCount };

    explicit TraceWindow(QWidget* parent);

    void update() override;
    bool canSave() override { return true; }
    QStringList displayLines() override;
    void addContextMenuItems(VarnelPopupMenu* menu) override;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(QDomDocument& document, QDomElement& element) override;

    VarnelListView* list() const { return list_; }
    bool traceOn() const { return enabled; }
    bool wraps() const { return wrap; }
    int type() const { return type_; }
    // The entry of the context menu built last, while that menu lives; null otherwise.
    QAction* menuEntry(int id) const { return id >= 0 && id < EntryCount ? entries[id].data() : nullptr; }

public Q_SLOTS:
    void start() override;
    void reset() override;
    void gotoSource(QTreeWidgetItem* item);
    void activated(int id);

private:
    VarnelListView* list_;
    bool enabled = true;
    bool wrap = true;
    int type_ = Instructions;
    QPointer<QAction> entries[EntryCount];
};
