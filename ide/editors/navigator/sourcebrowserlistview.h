#pragma once
// The source navigator's list: the root container shown as a tree of namespaces, classes and
// structures with their members, functions and variables, each class with its base classes, in
// one of four arrangements (0 sort alphabetically, 1 sort by type, 2 sort by access, 3 group by
// type), and the way from an entry to its definition or declaration.
//
// Siblings sort with group and base items first, then entry items by kind (arrangement 1) or
// access (arrangement 2) and name: one strict order whichever item is compared first. A base
// class that names a known class shows that class with its members, unless that class is already
// open on the way there (a cycle of bases), and no deeper than kMaxBaseDepth.
#include <QPixmap>
#include <QString>

#include <functional>

#include "core/qt/path.h"
#include "ide/editors/navigator/core/sourcebrowserobject.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/options/propertyactions.h"

class SourceBrowserListView;

// An entry of the root: its name (a method's signature) in every column, its picture by kind and
// access.
class SourceBrowserListViewItem : public VarnelListViewItem {
public:
    SourceBrowserListViewItem(QTreeWidgetItem* parent, SourceBrowserObject* entry);
    SourceBrowserObject* entry() const { return object; }
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    SourceBrowserObject* object;
};

// "Bases and Interfaces", "Namespaces", "Classes", "Structures", "Functions", "Variables".
class SourceBrowserGroupItem : public FolderListViewItem {
public:
    SourceBrowserGroupItem(QTreeWidgetItem* parent, const QString& text);
    bool operator<(const QTreeWidgetItem& other) const override;
};

// A base class the root does not know (or one already open on the way), by name.
class SourceBrowserBaseItem : public VarnelListViewItem {
public:
    SourceBrowserBaseItem(QTreeWidgetItem* parent, const SourceBrowserBaseClass& base);
    bool operator<(const QTreeWidgetItem& other) const override;
};

class SourceBrowserListView : public VarnelListView {
    Q_OBJECT
public:
    enum Mode { SortAlphabetically = 0, SortByType = 1, SortByAccess = 2, GroupByType = 3 };

    SourceBrowserListView(QWidget* parent, const char* name, SourceBrowserContainer* root);

    // Where the entries lead: shows a file at a line (from 0) and column.
    void setNavigator(std::function<void(const Path&, int, int)> navigate) { navigator = std::move(navigate); }

    // Lists the root's entries again.
    void fill();
    int mode() const { return arrangement; }
    // Switching to or from grouping lists again; between the sorted arrangements it sorts again.
    void setMode(int mode);

    // The pictures of the list, by entry or base access.
    static QPixmap entryPixmap(const SourceBrowserObject* entry);
    static QPixmap basePixmap(int access);

public Q_SLOTS:
    void goToDefinition();
    void goToDeclaration();

private:
    void addEntries(SourceBrowserContainer* c, QTreeWidgetItem* parent, QList<QTreeWidgetItem*>& top,
                    std::vector<const SourceBrowserContainer*>& open);
    void addStructure(SourceBrowserContainer* s, QTreeWidgetItem* parent, QList<QTreeWidgetItem*>& top, int depth);
    SourceBrowserContainer* baseClass(const QString& name) const;
    SourceBrowserObject* selectedEntry() const;
    void navigate(const QString& file, int line);

    SourceBrowserContainer* root;
    int arrangement = GroupByType;
    std::function<void(const Path&, int, int)> navigator;
};
