#pragma once
// The IDE's tab bar: a row of flat tabs, one per page of a tab group. A tab takes its text and icon
// from its page (the page's window title and icon), so a page that changes its caption relabels
// its tab. Tabs are laid out from the left and squeezed when they do not fit (never below a
// minimum width); the current tab is painted raised, optionally bold; a tab can be dragged to
// another place or onto another group's bar; tabs can be hidden without being removed; a right
// click on a tab asks for its context menu.
#include <QFontMetrics>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class VarnelTabBar;

class VarnelTab {
public:
    VarnelTab() = default;
    explicit VarnelTab(QWidget* page) : widget(page) {}
    virtual ~VarnelTab() = default;

    QString text() const;
    QIcon icon() const;

    QRect rect;  // null until laid out, and while hidden
    bool enabled = true;
    bool visible = true;
    int id = 0;
    VarnelTabBar* tabBar = nullptr;
    QPointer<QWidget> widget;

private:
    friend class VarnelTabBar;
    // The last text measured and its width in which font, so that a layout measures only texts
    // that changed.
    QString measuredText;
    int measuredWidth = 0;
    bool measuredBold = false;
};

// What a bar needs of the tab group that is its parent widget, to move a dragged page into it. The
// frame's tab group implements it.
class VarnelTabGroupInterface {
public:
    virtual ~VarnelTabGroupInterface() = default;
    // Index of the page's tab in this group's bar; negative when the page is not in the group.
    virtual int tabIndexOf(QWidget* page) const = 0;
    // Adopts the page (taking it from its group) with a new tab at the index, shown or not; the tab.
    virtual VarnelTab* insertTab(QWidget* page, int index, bool visible) = 0;
};

class VarnelTabBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab)
    Q_PROPERTY(bool boldCurrentTab READ boldCurrentTab WRITE setBoldCurrentTab)
    Q_PROPERTY(int count READ count)
public:
    enum TabPosition { Top = 0, Bottom = 1 };

    explicit VarnelTabBar(QWidget* parent = nullptr, const char* name = nullptr);
    ~VarnelTabBar() override;

    virtual void setTabPosition(int position);
    int tabPosition() const { return position; }
    virtual void setShowIcons(bool on);
    bool showIcons() const { return iconsShown; }
    // Inserts at the end; the tab's id.
    virtual int addTab(VarnelTab* tab);
    // Gives the tab the next id and puts it at that place of the row (at the end for a negative
    // index or one past the end); it does not become current. The bar owns it from now on.
    virtual int insertTab(VarnelTab* tab, int index);
    // Deletes the tab; the last shown tab of the stacking order becomes current.
    virtual void removeTab(VarnelTab* tab);
    virtual void setTabEnabled(int id, bool enabled);
    virtual void setBoldCurrentTab(bool on);
    bool boldCurrentTab() const { return bold; }
    virtual void layoutTabs();
    // The shown tab at the point; null when none, or when more than one claims it.
    virtual VarnelTab* selectTab(const QPoint& point) const;

    int currentTab() const;
    int count() const { return int(visual.size()); }
    int visibleCount() const;
    VarnelTab* tab(int id) const;
    VarnelTab* tabAt(int index) const { return index >= 0 && index < visual.size() ? visual[index] : nullptr; }
    int indexOf(int id) const;
    bool isTabVisible(int id) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The size a shown tab asks for; (-1, -1) for a hidden one.
    QSize tabSizeHint(const VarnelTab* tab) const;

public Q_SLOTS:
    virtual void setCurrentTab(VarnelTab* tab);
    virtual void setCurrentTab(int id);
    virtual void hideTab(VarnelTab* tab);
    virtual void hideTab(int id);

Q_SIGNALS:
    void contextMenuRequested(int id, const QPoint& globalPos);
    void contextMenuRequested(QWidget* page, const QPoint& globalPos);
    void selected(int id);
    void lastTabHidden();

protected:
    virtual void paint(QPainter* p, VarnelTab* tab, bool selected) const;
    virtual void paintLabel(QPainter* p, const QRect& label, VarnelTab* tab, bool selected) const;

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void makeMetrics();
    int textWidth(VarnelTab* tab, bool boldFont) const;
    VarnelTab* last() const { return stacking.isEmpty() ? nullptr : stacking.last(); }
    // Moves a tab to the front of the stacking order, announcing it (no layout).
    void raise(VarnelTab* tab);
    void dragOver(const QPoint& globalPos);

    QList<VarnelTab*> stacking;  // current tab last
    QList<VarnelTab*> visual;    // left to right; owns the tabs
    int nextId = 0;
    VarnelTab* held = nullptr;
    QPointer<QWidget> heldPage;
    int position = Top;
    bool iconsShown = true;
    bool textShown = true;
    bool bold = false;
    QFontMetrics normalMetrics;
    QFontMetrics boldMetrics;
};
