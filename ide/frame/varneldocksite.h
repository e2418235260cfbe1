#pragma once
// A dock site: one docking place of the main window, holding one dock header and one tab group
// (tabs at the bottom) whose pages are the tool windows docked there. The site hides when its last
// tab hides, collapses to its header, and announces pages that the dock drag takes out of it or
// puts into it.
#include <QWidget>

class VarnelDockHeader;
class VarnelTabGroup;

class VarnelDockSite : public QWidget {
    Q_OBJECT
public:
    // Vertical sites (the six at the sides) put the header above the group; a horizontal one (below
    // the documents) stands its header upright at the left.
    VarnelDockSite(Qt::Orientation orientation, QWidget* parent = nullptr, const char* name = nullptr);

    VarnelTabGroup* tabGroup() const { return group; }
    VarnelDockHeader* header() const { return head; }
    void insertTab(QWidget* page, int index, bool shown);
    // Announced by the dock drag.
    void notifyUndocked(QWidget* page);
    void notifyDocked(QWidget* page);
    bool isCollapsed() const;

    QSize minimumSizeHint() const override;

public Q_SLOTS:
    // The header drawn highlighted while the site holds the keyboard focus.
    virtual void setActive(bool active);
    // Hides the page shown, announcing it.
    virtual void hideTab();
    // Hides the page without announcing it.
    virtual void hideTab(QWidget* page);
    virtual void hideAllTabs();
    // Only the header remains.
    virtual void collapseDock();
    virtual void expandDock();

Q_SIGNALS:
    void tabHidden(QWidget* page);
    void tabContextMenuRequested(QWidget* page, const QPoint& globalPos);
    void undockedWidget(VarnelDockSite* site, QWidget* page);
    void dockedWidget(VarnelDockSite* site, QWidget* page);

protected Q_SLOTS:
    void currentTabChanged(QWidget* page);
    void headerContextMenuRequested(const QPoint& globalPos);

private:
    VarnelDockHeader* head;
    VarnelTabGroup* group;
};
