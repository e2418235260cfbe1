#pragma once
// The Breakpoints window: groups of breakpoint rows over a tool bar, kept in step with the debugger
// while a session runs (set at its start, the stop breakpoint marked, the handles dropped at its
// end), following the editors' line insertions and deletions, saved in the session file under
// "Breakpoints". One window exists; the editors, the call stack and the main window reach it
// through instance().
#include <QPointer>
#include <QWidget>

#include "core/qt/path.h"
#include "ide/debugui/breakpointitems.h"
#include "ide/frame/base/sessionobject.h"

class PropertyClass;
class PropertyListViewItem;
class QToolBar;
class VarnelListView;
class BreakpointDialog;

class BreakpointWindow : public QWidget, public SessionObject {
    Q_OBJECT
public:
    explicit BreakpointWindow(QWidget* parent = nullptr);
    ~BreakpointWindow() override;

    static BreakpointWindow* instance();

    VarnelListView* list() const { return list_; }
    QToolBar* toolBar() const { return toolBar_; }

    void setBreakpointState(BreakpointListItem* row, int state);
    BreakpointListItem* findBreakpoint(const Path& file, int line, int mode);
    int breakpointState(const Path& file, int line, int mode);
    void locateBreakpoint(const Path& file, int line, int mode);
    BreakpointListItem* findExpressionBreakpoint(const QString& text);
    int expressionBreakpointState(const QString& text);
    BreakpointGroupItem* findGroup(const QString& name);
    // Every breakpoint row, depth-first.
    QList<BreakpointListItem*> breakpoints() const;

    int applyBreakpoints();
    void showStopBreakpoint();
    void loadFromDebugger();
    void debuggingStopped();

    void deleteGroup(const QString& name);
    void enableGroup(const QString& name);
    void disableGroup(const QString& name);
    void setItemsState(QTreeWidgetItem* first, int state);
    void setAllState(int state);
    void editBreakpointItem(BreakpointListItem* row);
    void fillDialog(BreakpointDialog* dialog, BreakpointListItem* row);
    // The Chain From dialog's list for a row; the radio items, in list order.
    QList<QTreeWidgetItem*> fillChainFrom(class ChainFromDialog* dialog, BreakpointListItem* row);
    // The Properties pane's list of a breakpoint row (the caller owns it).
    class PropertyValueList* propertiesOf(BreakpointListItem* row);

    bool isDebugging() const;
    void repaintCallStack();

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(QDomDocument& document, QDomElement& element) override;

Q_SIGNALS:
    void sourceBreakpointStateChanged(const Path& file, int mode, int line);

public Q_SLOTS:
    void setBreakpoint(const Path& file, int line, int mode, int state);
    void newBreakpoint();
    void setBreakpoint(const Path& file, int line, const QString& expression, int state);
    void setBreakpoint(const Path& file, int line, const QString& expression);
    void toggleBreakpoint(const Path& file, int line, int mode);
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& globalPos, int column);
    void goToSource();
    void doubleClicked();
    void toggleBreakpointEnable();
    void deleteBreakpoint();
    void disableAllBreakpoints();
    void enableAllBreakpoints();
    void deleteAllBreakpoints();
    void disableBreakpointGroup();
    void enableBreakpointGroup();
    void nextBreakpoint();
    void previousBreakpoint();
    void newBreakpointGroup();
    void deleteBreakpointGroup();
    void setActiveGroup();
    void setActiveGroup(BreakpointGroupItem* group);
    BreakpointGroupItem* createGroup(const QString& name);
    void editorLinesChanged(const Path& file, int line, int delta);
    void del() { deleteBreakpoint(); }
    BreakpointGroupItem* activeGroup();
    BreakpointGroupItem* defaultGroup();

    void editBreakpoint();
    void chainFrom();
    void removeChain();
    void showProperties(QTreeWidgetItem* item);
    void properties();
    // An edit of the shown breakpoint's properties in the Properties pane: a persistent value
    // (line, count, expression, size, data value, mask, hardware use) goes into the row, which is
    // set again as after an edit in the dialog; any other, or a text it cannot take, changes nothing.
    void valueChanged(PropertyListViewItem* row);

    // After rows changed state: the call stack's marks and the editors' markers redrawn.
    void afterChange();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    BreakpointListItem* rowHolding(DebuggerBreakpoint* handle);

    QToolBar* toolBar_;
    VarnelListView* list_;
    QPointer<BreakpointGroupItem> active;
    QPointer<BreakpointGroupItem> defaultGroup_;
    QPointer<BreakpointListItem> shownBreakpoint;  // the row whose properties the pane was given
};

// The definitions through which the Properties pane shows a breakpoint.
namespace breakpointproperties {
PropertyClass* definition(const char* key);
}
