#pragma once
// A tab group: the pages of a dock site or of the documents stacked in one place, with a tab each
// in a VarnelTabBar. Unlike a tab widget, its tab bar can be hidden by rule (always, never, or
// while only one tab shows), its pages can be hidden without being removed, and it can carry a
// close button for the current page. A page that leaves the group (deleted, or moved into another
// group) loses its tab. Geometry is worked out by the group itself, not by a layout.
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QSet>

#include "ide/options/tabbar.h"

class QStackedWidget;
class QToolButton;

class VarnelTabGroup : public QFrame, public VarnelTabGroupInterface {
    Q_OBJECT
    Q_PROPERTY(TabPosition tabPosition READ tabPosition WRITE setTabPosition)
    Q_PROPERTY(int internalMargin READ margin WRITE setMargin)
    Q_PROPERTY(int currentPage READ currentPageIndex WRITE setCurrentPage)
    Q_PROPERTY(int count READ count)
public:
    enum TabPosition { Top = 0, Bottom = 1 };
    Q_ENUM(TabPosition)
    enum TabHideMode : int { AlwaysShowTabs = 0, NeverShowTabs = 1, ShowTabsWhenSeveral = 2 };
    Q_ENUM(TabHideMode)

    explicit VarnelTabGroup(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~VarnelTabGroup() override;

    // Adds the page at the end with the given tab (the group owns it from now on).
    virtual void addTab(QWidget* page, VarnelTab* tab);
    // A page already in the group keeps its tab, which is returned.
    virtual VarnelTab* addTab(QWidget* page);
    // Nothing when the tab's page is in the group already. A negative index or one past the end
    // puts the tab last.
    virtual void insertTab(VarnelTab* tab, int index);
    virtual void insertTab(QWidget* page, VarnelTab* tab, int index);
    // The main window adds every dock window this way, at the end and not shown.
    VarnelTab* insertTab(QWidget* page, int index, bool shown) override;
    virtual void setCloseButton(bool on);

    // The group's tab bar: a bar whose parent is not the group moves into it; the old bar goes.
    void setTabBar(VarnelTabBar* bar);
    VarnelTabBar* tabBar() const { return bar; }
    QStackedWidget* pageStack() const { return stack; }
    // The page shown; null while the group itself is not visible.
    QWidget* visiblePage() const;
    int currentPageIndex() const;
    int tabIndexOf(QWidget* page) const override;
    QWidget* page(int index) const;
    int count() const;
    bool isTabShown(QWidget* page) const;
    bool isEditorGroup() const { return editorGroup; }
    void setEditorGroup(bool on) { editorGroup = on; }
    TabPosition tabPosition() const { return position; }
    void setTabPosition(TabPosition position);
    int margin() const;
    void setMargin(int margin);
    TabHideMode tabHideMode() const { return hideMode; }
    QToolButton* closeButton() const { return closer; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void setCurrentPage(int index);
    // With raise: the page comes to the front and its tab becomes current. Without: its tab shows
    // again, the current page stays.
    virtual void showPage(QWidget* page, bool raise);
    // Every page of the group with that caption.
    virtual void showPage(const QString& caption, bool raise);
    // The tab hides (the next shown one becomes current); the page stays in the group.
    virtual void hidePage(QWidget* page);
    virtual void removePage(QWidget* page);
    void setTabHideMode(TabHideMode mode);

Q_SIGNALS:
    void currentChanged(QWidget* page);
    void tabContextMenuRequested(QWidget* page, const QPoint& globalPos);
    void lastTabHidden();
    void childClosed();

protected Q_SLOTS:
    // Closes the page shown, deleting it.
    void closePage();

private Q_SLOTS:
    void showTab(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Lays the tab bar, the close button and the page stack out; lazily only what is stale.
    void setUpLayout(bool lazy = false);
    void applyTabHideMode();
    VarnelTab* tabOf(const QObject* page) const;
    // Takes a page's tab away, knowing the page only by its address (it may be half destroyed).
    void dropPage(const QObject* page, bool alive);
    void watch(QWidget* page, int id);

    VarnelTabBar* bar = nullptr;
    QStackedWidget* stack = nullptr;
    QToolButton* closer = nullptr;
    // Tab id of every page in the stack, by address: a page being destroyed is no widget any more.
    QHash<const QObject*, int> ids;
    QSet<const QObject*> dying;
    bool dirty = true;
    bool editorGroup = false;
    TabPosition position = Top;
    TabHideMode hideMode = ShowTabsWhenSeveral;
    QPointer<QWidget> announced;  // the page showTab announced during showPage
};
