#pragma once
// The Call Stack window: while the program is stopped, one row per call frame (outermost at the
// top, the execution point at the bottom) with the call and its parameters, the source file, line
// and address; the execution point, the selected frame and the frames on an enabled breakpoint are
// marked. Rows keep their frame's index and what the debugger reported of it (position and
// parameters), never its handle, and compose their texts and icons when painted, so a repaint shows
// the current options and breakpoint states.
#include <QList>
#include <QString>
#include <QWidget>

#include "debugger/debugvalue.h"
#include "debugger/symbolicdebugger.h"
#include "ide/frame/base/varnellistview.h"

class QAction;
class QToolBar;
class QToolButton;
class VarnelPopupMenu;

// The parameters of a frame as the debugger lists them: the top level only.
class CallStackVariableView : public VariableListBuilder {
public:
    struct Parameter {
        QString type;
        QString name;
        DebugValue value;
        QString fixedText;  // "{...}" or "[...]"; empty for a value
    };

    void setContext(const DebugContext*) override {}
    int pointerExpansion(const QString&, const QString&, unsigned, int*) override { return 0; }
    int arrayExpansion(const QString&, const QString&, int*) override { return 2; }
    int structExpansion(const QString&, const QString&) override { return 1; }
    void addValue(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                  MarkerType* location) override;
    Parent beginStruct(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                       MarkerType* location, unsigned size) override;
    void endStruct(Parent) override { --depth; }
    Parent beginArray(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                      MarkerType* location, unsigned size) override;
    void endArray(Parent) override { --depth; }
    void reset() override {}

    // The parameters as the options of the moment show them.
    static QString text(const QList<Parameter>& parameters);

    QList<Parameter> parameters;
    int depth = 0;
};

class CallStackItem : public VarnelListViewItem {
public:
    CallStackItem(QTreeWidget* list, QTreeWidgetItem* after, int index);
    int rtti() const { return index; }

    QVariant data(int column, int role) const override;
    QString columnText(int column) const;
    QPixmap columnPixmap() const;

    int index;
    QString file;
    QString function;
    unsigned address = 0;
    int line = 0;
    bool hasPosition = false;
    bool current = false;
    int mode = 0;
    QList<CallStackVariableView::Parameter> parameters;
};

class CallWindow : public QWidget {
    Q_OBJECT
public:
    explicit CallWindow(QWidget* parent = nullptr);
    ~CallWindow() override;
    static CallWindow* instance();

    // One row per frame of the debugger (the host's selected frame marked); the host's stopLocated
    // calls it.
    void updateFrames();
    void setCurrentFrame(int index);
    void repaintList();
    void applyFont();
    VarnelListView* list() const { return list_; }
    QToolBar* toolBar() const { return toolBar_; }
    VarnelPopupMenu* fieldsMenu() const { return fields; }
    CallStackItem* rowOf(int index) const;

public Q_SLOTS:
    void setUpColumns();

private Q_SLOTS:
    // The host's selected frame: marked, or the list emptied when none is selected or the host's
    // debugger has no frames.
    void followSelectedFrame(int index);
    void switchToFrame();
    void goToSource();
    void toggleBreakpoint();
    void callContextMenuRequested(QTreeWidgetItem* item, const QPoint& globalPos, int column);
    void settingChanged(const QString& key);
    void popUpFieldsMenu();

private:
    QAction* goToSourceAction;
    QAction* switchToFrameAction;
    QToolBar* toolBar_;
    QToolButton* fieldsButton;
    VarnelPopupMenu* fields;
    VarnelListView* list_;
};
