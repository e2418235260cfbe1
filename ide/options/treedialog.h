#pragma once
// A dialog of pages chosen from a tree of "/"-separated paths: the tree on the left, the page
// stack on the right, OK and Cancel. Only the branch of the current page is open; a branch that is
// chosen shows its first page. A page that is a WidgetInitializer is built the first time it shows.
#include <QDialog>
#include <QMap>

#include "ide/frame/base/varnellistview.h"

class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;

class TreeDialogListView : public VarnelListView {
    Q_OBJECT
public:
    explicit TreeDialogListView(QWidget* parent = nullptr, const char* name = nullptr);

    // Creates the items of the path that do not exist yet; the last one (null for an empty path).
    QTreeWidgetItem* addPath(const QString& path);
    // The child (or top-level item) with exactly that text, appended when there is none.
    QTreeWidgetItem* findOrAddChild(QTreeWidgetItem* parent, const QString& text);
    // Shows the tree, creates the path's items as addPath does and makes the last one current.
    void selectPath(const QString& path);
    // The item's path, each component without surrounding white space.
    static QString path(const QTreeWidgetItem* item);
    // The current item's path, its components as they stand; empty without a current item.
    QString currentPath() const;
    void setAutoOpen(bool on) { autoOpen = on; }
    // The width that shows every item whole (all branches open, with a scroll bar's room).
    int neededWidth();
    bool isAutoOpen() const { return autoOpen; }

public Q_SLOTS:
    // Open and closed folders for branches, selected and unselected pages for leaves.
    void setIcons();

private:
    bool autoOpen = false;
};

class TreeDialog : public QDialog {
    Q_OBJECT
public:
    TreeDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags = {});

    // The path's items; a page (which becomes a child of the page stack) shows for the last one.
    void addPage(const QString& path, QWidget* page);
    void showPage(const QString& path);

    TreeDialogListView* pageTree() const { return tree; }
    QStackedWidget* pageStack() const { return stack; }
    QPushButton* okButton() const { return ok; }
    QPushButton* cancelButton() const { return cancel; }
    QWidget* pageOf(QTreeWidgetItem* item) const { return pages.value(item); }

protected Q_SLOTS:
    void currentChanged(QTreeWidgetItem* item);

private:
    void fitPages();

    TreeDialogListView* tree;
    QStackedWidget* stack;
    QPushButton* ok;
    QPushButton* cancel;
    QMap<QTreeWidgetItem*, QWidget*> pages;
};
