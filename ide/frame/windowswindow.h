#pragma once
// The Windows tool window: the open documents, grouped in folders by file type or listed
// alphabetically, optionally with their line counts and sizes, and commands to save, close and
// activate the selected ones. It follows the "Windows List/..." options and is rebuilt on
// refresh(); a folder emptied by a refresh goes.
#include <QHash>
#include <QIcon>
#include <QWidget>

#include "ide/frame/base/varnellistview.h"

class Edit;
class QAction;
class QActionGroup;
class QToolBar;
class VarnelPopupMenu;

// One document row: the document, held only while it is open.
class WindowListViewItem : public VarnelListViewItem {
public:
    WindowListViewItem(QTreeWidget* view, Edit* edit);
    WindowListViewItem(QTreeWidgetItem* folder, Edit* edit);
    ~WindowListViewItem() override = default;

    Edit* edit() const { return document; }
    // Line counts and sizes compare as numbers, names and folders as text.
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    Edit* document;
};

// One file-type folder, with the open or closed folder picture.
class SimpleFolderItem : public VarnelListViewItem {
public:
    SimpleFolderItem(QTreeWidget* view, const QString& text);
    QVariant data(int column, int role) const override;
};

class WindowsWindow : public QWidget {
    Q_OBJECT
public:
    explicit WindowsWindow(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    VarnelListView* listView() const { return list; }
    QToolBar* toolBar() const { return tools; }
    bool isGrouping() const { return grouping; }
    QAction* saveSelectedAction() const { return saveAction; }
    QAction* closeSelectedAction() const { return closeAction; }
    QAction* activateSelectedAction() const { return activateAction; }
    QAction* groupByTypeAction() const { return groupAction; }
    QAction* viewAlphabeticallyAction() const { return alphabeticAction; }
    QAction* showSortIndicatorAction() const { return sortIndicatorAction; }
    QAction* showSizesAction() const { return sizesAction; }
    // The documents selected, from the top level and inside folders, in list order.
    QList<Edit*> selectedDocuments() const;

public Q_SLOTS:
    void refresh();
    void sortAlphabetically();
    void groupByType();

protected Q_SLOTS:
    // Closes the selected documents, stopping at the first that refuses.
    void close();
    // Saves the selected documents, stopping at the first that fails.
    void save();
    void print();
    // Brings the one selected document to the front.
    void activate();
    void selectionChanged();
    void setSortIndicatorDisplay(bool on);
    void setSizeDisplay(bool on);
    void settingChanged(const QString& key);

private:
    void dropRow(WindowListViewItem* row);
    void fillRow(WindowListViewItem* row);
    const QIcon& defaultIcon() const;

    bool grouping = false;
    VarnelListView* list;
    QToolBar* tools;
    QAction* saveAction;
    QAction* closeAction;
    QAction* activateAction;
    QAction* groupAction;
    QAction* alphabeticAction;
    QAction* sortIndicatorAction;
    QAction* sizesAction;
    QActionGroup* modes;
    VarnelPopupMenu* options;
    QHash<Edit*, WindowListViewItem*> rows;
    QHash<QString, QTreeWidgetItem*> folders;
    mutable QIcon documentIcon;
};
