#pragma once
// The IDE's list view and item: a flat tree with a plain Mid frame, click-only focus, sorting that
// can be suspended during bulk updates, expand-all and collapse-all, and items whose text may be
// bold, underlined or fixed-pitch in a colour of their own. Cells are painted flat on the Base
// colour: texts shortened with "..." (never a fixed-pitch one), and a selected row highlights only
// the text of its first column. With the paint flag set, a Button-coloured line runs under every
// row.
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

class VarnelListView : public QTreeWidget {
    Q_OBJECT
public:
    // Whether an item's text is fixed pitch (and so never shortened), as the items answer it.
    static constexpr int FixedPitchRole = Qt::UserRole + 0x5601;

    explicit VarnelListView(QWidget* parent = nullptr, const char* name = nullptr);

    // Remembers the column and order and sorts; a negative column switches sorting off.
    virtual void setSorting(int column, bool ascending = true);
    int sortingColumn() const { return rememberedColumn; }
    bool sortingAscending() const { return rememberedAscending; }
    // Nesting brackets around bulk updates: sorting is off from the first suspend until the last
    // resume, which restores the remembered column and order.
    void suspendSorting();
    void resumeSorting();

    void setPaintMode(int mode);
    int paintMode() const { return mode; }
    void setPaintFlag(bool on);
    bool paintFlag() const { return flag; }
    void setShowFocus(bool on);
    bool showFocus() const { return focusShown; }

    // The item and each of its following siblings get the open state, and so do their first
    // children, recursively.
    static void setOpenRecursive(QTreeWidgetItem* item, bool open);

    QSize minimumSizeHint() const override;

public Q_SLOTS:
    // Opens the current item and every item below it.
    void expandAll();
    // Closes every item below the current one, and the current one unless it is the first
    // top-level item.
    void collapseAll();

protected:
    bool event(QEvent* e) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Tab and Shift+Tab are keys of the view, not focus moves.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void applySorting(int column, bool ascending);

    int suspensions = 0;
    int rememberedColumn = 0;
    bool rememberedAscending = true;
    int mode = 1;
    bool flag = false;
    bool focusShown = true;
};

class VarnelListViewItem : public QTreeWidgetItem {
public:
    explicit VarnelListViewItem(QTreeWidget* view);
    explicit VarnelListViewItem(QTreeWidgetItem* parent);
    // After the given sibling (first when it is null).
    VarnelListViewItem(QTreeWidget* view, QTreeWidgetItem* after);
    VarnelListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after);
    // With column texts.
    VarnelListViewItem(QTreeWidget* view, const QStringList& texts);
    VarnelListViewItem(QTreeWidgetItem* parent, const QStringList& texts);
    VarnelListViewItem(QTreeWidget* view, QTreeWidgetItem* after, const QStringList& texts);
    VarnelListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QStringList& texts);
    ~VarnelListViewItem() override = default;

    virtual void setBold(bool on);
    virtual void setUnderline(bool on);
    virtual void setFixedPitch(bool on);
    bool isBold() const { return bold; }
    bool isUnderline() const { return underline; }
    bool isFixedPitch() const { return fixedPitch; }
    void setTextColor(const QColor& color);
    QColor textColor() const { return color; }

    // The font of a cell: the view's font, "Courier New,courier" one point larger when fixed
    // pitch, bold or normal weight, underlined when asked.
    static QFont variantFont(const QWidget* view, bool bold, bool underline, bool fixedPitch);

    QVariant data(int column, int role) const override;
    // Keeps each column's text for sorting as well.
    void setData(int column, int role, const QVariant& value) override;
    // By the texts set on the items (a derived item that makes its texts up in data() compares
    // on its own), in the view's sort column.
    bool operator<(const QTreeWidgetItem& other) const override;

    // The text a cell shows in a width: shortened with "..." unless it is fixed pitch.
    static QString shownText(const QString& text, bool fixedPitch, const QFontMetrics& metrics, int width);

private:
    void flagsChanged();

    bool bold = false;
    bool underline = false;
    bool fixedPitch = false;
    QColor color;
    QStringList sortTexts;
};
