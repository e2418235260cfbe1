#pragma once
// The Source Control Status window: the status of the project explorer's current item and every
// item below it, filtered, one checkable row each; six tool buttons act on the ticked rows, a
// context menu on the clicked one. It also holds the seven guarded commands that the main window
// runs on the explorer's current item: each asks its questions, calls the current provider and
// asks for the item's status again.
#include <QString>
#include <QWidget>

#include "ide/frame/base/varnellistview.h"

class QAction;
class QComboBox;
class QToolBar;
class SCShowStatusWindow;
class SourceControlExplorer;
class SourceControlHost;
class SourceControlItem;
class VarnelPopupMenu;

class SCListItem : public VarnelListViewItem {
public:
    SCListItem(SCShowStatusWindow* window, QTreeWidget* list, SourceControlItem* item);

    SourceControlItem* item() const { return projectItem; }
    bool isTicked() const { return checkState(0) == Qt::Checked; }
    // True while the row sets its own check mark, so that the change is not taken for a click.
    bool isConstructing() const { return constructing; }

    // The text of the status column for a status.
    static QString statusText(bool controlled, bool checkedOut, bool oldVersion);

private:
    SCShowStatusWindow* window;
    SourceControlItem* projectItem;
    bool constructing = true;
};

class SCShowStatusWindow : public QWidget {
    Q_OBJECT
public:
    enum Filter { Any = 0, CheckedOut = 1, Different = 2, NotControlled = 3 };
    enum Button { AddButton, RemoveButton, CheckOutButton, UndoCheckOutButton, GetLatestButton, CheckInButton };

    explicit SCShowStatusWindow(QWidget* parent = nullptr);

    void setExplorer(SourceControlExplorer* explorer) { projectExplorer = explorer; }
    void setHost(SourceControlHost* host) { mainHost = host; }

    // The commands; true when the command went ahead, false when the user declined.
    bool confirmGetLatest(SourceControlItem* item, bool checkedOut, bool different);
    bool confirmCheckOut(SourceControlItem* item, bool checkedOut, const QString& comment);
    bool confirmCheckIn(SourceControlItem* item, bool different, bool oldVersion, const QString& comment);
    bool confirmUndoCheckOut(SourceControlItem* item, bool different);
    bool addFile(SourceControlItem* item, const QString& comment);
    bool removeFile(SourceControlItem* item);
    void showSourceControlDifferences(SourceControlItem* item, const QString& repositoryPath);

    // The context menu of a row, its entries carrying their command in data(); null for a place
    // without a row and while no provider is current. The caller owns it.
    VarnelPopupMenu* makeContextMenu(QTreeWidgetItem* row);

    VarnelListView* list() const { return view; }
    QComboBox* filter() const { return filterBox; }
    QToolBar* toolBar() const { return tools; }
    QAction* button(Button which) const { return buttons[which]; }
    bool isValid() const { return valid; }

public Q_SLOTS:
    // Statuses may have changed: a visible window rebuilds at once, a hidden one when next shown.
    void invalidate();
    void show();

protected:
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void activated(int index);
    void contextMenuRequested(QTreeWidgetItem* row, const QPoint& position, int column);
    void addPressed();
    void removePressed();
    void checkOutPressed();
    void undoCheckOutPressed();
    void getLatestPressed();
    void checkInPressed();

private:
    friend class SCListItem;
    void addItems(SourceControlItem* item, int filter);
    void updateButtons();
    void refresh();
    void rebuild();
    // The ticked rows' items, in list order.
    QList<SourceControlItem*> tickedItems() const;
    // Runs a tool-button command over the ticked rows with invalidate() held off.
    template <class Command>
    void forTicked(Command command);
    void refreshItem(SourceControlItem* item);
    // One question: the path followed by the text, "&Yes" and "&No" ("&No" the default and the
    // escape), with "Yes&All" as a third button when asked for. The code of the answer.
    int ask(const QString& caption, SourceControlItem* item, const QString& text, bool withYesAll = false);
    // The comment dialog; false when cancelled.
    bool askComment(const QString& caption, QString& comment);
    bool commentOnCheckOut() const;

    VarnelListView* view;
    QComboBox* filterBox;
    QToolBar* tools;
    QAction* buttons[6];
    SourceControlExplorer* projectExplorer = nullptr;
    SourceControlHost* mainHost = nullptr;
    bool valid = true;
    bool suspended = false;
};
