#pragma once
// The nodes of the Project Explorer's tree: one item per solution, project, folder and file of the
// open solution, and items without an element for build outputs and file dependencies (kind 4) and
// for the "Output Files" folder that holds them (kind 5). An item decides its text, icon and sort
// order, keeps the sizes and the source-control status the explorer learns, and which items may be
// renamed in place (solutions, projects and folders).
//
// Sort order: in column 0 the "Output Files" folder goes after everything; in every column a folder
// goes after any other item and folders compare by text; otherwise columns 1 and 2 compare the code
// and data sizes and the others the texts (letter case aside, then with it). It is a strict order.
#include <QMimeData>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ide/frame/base/varnellistview.h"
#include "ide/scc/core/statuswalk.h"

class FileType;
class ProjectElement;

class ProjectItem : public VarnelListViewItem {
public:
    enum Kind { SolutionKind = 0, ProjectKind = 1, FolderKind = 2, FileKind = 3, OutputKind = 4, OutputFolderKind = 5 };

    ProjectItem(QTreeWidget* view, QTreeWidgetItem* after, ProjectElement* element);
    ProjectItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, ProjectElement* element);
    // Kind 4: the text is the full path, the name its file name; kind 5: the text is shown.
    ProjectItem(QTreeWidgetItem* parent, const QString& text, int kind);

    void setElement(ProjectElement* element);
    // Column 0 from the element's Name: a solution shows its caption with its number of projects.
    void updateText();
    static QString solutionCaption(const QString& name, int projects);

    ProjectElement* element() const { return node; }
    int kind() const { return itemKind; }
    QString name() const { return itemName; }
    FileType* fileType() const { return type; }
    // The file: the element's path for solution and file items, the stored path for kind 4.
    QString path() const;
    bool isSolution() const { return itemKind == SolutionKind; }
    bool isFile() const { return itemKind == FileKind; }
    bool isLinkedSolution() const;

    void setCodeSize(int size);
    void setDataSize(int size);
    int codeSize() const { return code; }
    int dataSize() const { return dataBytes; }
    // " 1,200,000 " for a size, two blanks for none.
    static QString sizeText(int size);

    // From the start item and its following siblings, the item whose element's Name is names[index],
    // and so on down; null when a level has none.
    static ProjectItem* findItemByNamePath(QTreeWidgetItem* start, const QStringList& names, int index);
    // The first project item found from the item down the first-child chain, level by level, then
    // from the following top-level items.
    static ProjectItem* findFirstProject(QTreeWidget* view);
    bool isSameOrDescendant(const QTreeWidgetItem* other) const;

    // Renaming in place: a solution shows its plain name while the editor is open.
    void startRename();
    void cancelRename();

    // The source-control status the provider gave this item's file.
    SourceControlItem* sourceControl() { return &scc; }
    const SourceControlStatus& status() const { return sccStatus; }

    QVariant data(int column, int role) const override;
    bool operator<(const QTreeWidgetItem& other) const override;
    // The compare of the order above: negative, 0 or positive.
    int compare(const ProjectItem& other, int column) const;

    // The icon of column 0 as the item draws it now (with its marks, greyed when excluded).
    QPixmap pixmap() const;
    // Called by the explorer: the configuration whose exclusion the icon shows.
    static void setActiveConfiguration(const QString& configuration);

private:
    // The item as source control walks it; kinds 4 and 5 are neither walked into nor marked.
    class SourceControlView : public SourceControlItem {
    public:
        explicit SourceControlView(ProjectItem* item) : item(item) {}
        ProjectElement* element() const override { return item->node; }
        int itemKind() const override { return item->itemKind; }
        int childCount() const override { return item->QTreeWidgetItem::childCount(); }
        SourceControlItem* child(int index) const override;
        const SourceControlStatus& sourceControlStatus() const override { return item->sccStatus; }
        void setSourceControlStatus(const SourceControlStatus& status) override { item->sccStatus = status; }

    private:
        ProjectItem* item;
    };

    void init();

    SourceControlView scc{this};
    SourceControlStatus sccStatus;
    QString itemName;
    ProjectElement* node = nullptr;
    QString outputPath;
    FileType* type = nullptr;
    int itemKind = FileKind;
    int code = 0;
    int dataBytes = 0;
};

// The object through which the explorer writes one open node to the session file.
class ProjectSessionItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString path MEMBER path)
public:
    explicit ProjectSessionItem(const QString& path = QString()) : path(path) {}
    QString path;
};

// The drag object of a project item: it lists one format and carries an empty payload; no item
// accepts it as a drop.
class ProjectItemDrag : public QMimeData {
    Q_OBJECT
public:
    static const char* const kFormat;  // "x-brackwen/brackwen-project-item"

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;
};

// The explorer's tree: a VarnelListView whose drag is a ProjectItemDrag and whose in-place editor
// reports the committed text instead of writing it into the item.
class ProjectListView : public VarnelListView {
    Q_OBJECT
public:
    explicit ProjectListView(QWidget* parent = nullptr, const char* name = nullptr);

    // Opens the column-0 editor of the item.
    void rename(ProjectItem* item);
    // Closes an open editor without taking its text.
    void cancelRename();
    bool isRenaming() const { return renaming != nullptr; }

Q_SIGNALS:
    void message(const QString& text);
    void itemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& globalPos, int column);
    void returnPressed(QTreeWidgetItem* item);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;

private:
    ProjectItem* renaming = nullptr;
    bool committed = false;
};
