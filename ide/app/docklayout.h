#pragma once
// The main window's dock layout: the seven dock sites in three columns around the document area, the
// splitters between them, the slide bars of the collapsed frame, and the three workspaces' window
// visibilities and front tabs.
//
// What it promises:
//  - Sites 0 TopLeft, 1 MiddleLeft, 2 BottomLeft (left column), 3 Bottom (below the documents),
//    4 TopRight, 5 MiddleRight, 6 BottomRight (right column); a side column shows while one of its
//    sites does. Reversing swaps the columns, the sites' names and every stored position.
//  - Every tool window's site and its visibility in each workspace live in the environment options
//    and change with it: docking, dragging out, closing a float, showing and hiding. Options it writes
//    itself are written quietly (no settingChanged for them).
//  - Showing a window shows each parent on the way up (its tab raised when asked, a folded site
//    expanded) and unfolds a collapsed frame for a side window, except during a workspace switch.
//  - A workspace switch keeps the front tab of each site for the workspace it leaves and raises those
//    of the one it enters; one window that fails to show does not keep the rest from their places.
//  - Collapsed, the side sites are folded into slide bars of buttons; a window slides out of its bar
//    after a short delay, stays while the pointer is on it and slides back when it leaves.
//  - The splitter sizes come from the options, else from a share of the screen.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/settings/environment_settings.h"

class QEvent;
class QFrame;
class QHBoxLayout;
class QSplitter;
class QTimer;
class VarnelDockSite;
class VarnelFloatingWindow;

class DockLayout : public QObject {
    Q_OBJECT
public:
    // A child of the window; `focus` gives the focus to a tool window the window's own way (a slide
    // asked for while the frame is not collapsed).
    DockLayout(QWidget* window, std::function<void(QWidget*)> focus);

    // Makes the slide bars, the columns and the sites in `central`; `documents` puts the document
    // area at the top of the centre column, above the Bottom site. The row goes into the caller's
    // layout.
    QHBoxLayout* build(QWidget* central, const std::function<void()>& documents);
    // The site at a position 0-6; none for any other.
    VarnelDockSite* site(int index) const;
    // The centre column: the document area, then the Bottom site.
    QSplitter* centreColumn() const { return centreSplitter; }
    // The left (0) or right (1) slide bar.
    QFrame* slideBar(int side) const { return slideBars[side == 0 ? 0 : 1]; }
    bool isCollapsed() const { return collapsed; }
    // The window slid out of a slide bar, or none.
    QWidget* slidOutWindow() const { return slid.data(); }
    // The tool window the dock commands act on, or none.
    QWidget* contextWindow() const { return context.data(); }
    void setContextWindow(QWidget* window) { context = window; }

    // ---- Docking
    // A window of its own site, shown in the workspaces the flags name.
    void addDockWindow(QWidget* window, int site, bool editing, bool debug, bool fullScreen);
    // Into a site at an index (-1 appends), shown there unless the workspace hides it.
    void dockWindow(QWidget* window, int site, int index);
    // The context window into a site, shown.
    void dockContextWindow(int site);
    void docked(VarnelDockSite* site, QWidget* window);
    void undocked(QWidget* window);
    void floatClosed(VarnelFloatingWindow* window);

    // ---- Showing and hiding
    void showWindow(QWidget* window, bool activate);
    void hideWindow(QWidget* window);
    // The tool windows the current workspace shows (tool bars left out), most recently focused first.
    QList<QWidget*> visibleToolWindows();

    // ---- Workspaces: 1 Editing, 2 Debug, 4 Full Screen
    int workspace() const { return mode; }
    EnvironmentSettings::WindowOptions& workspaceSettings();
    // Nothing when it is the current one.
    void switchWorkspace(int workspace);
    // Every window shown or hidden as the current workspace wants it.
    void applyVisibilities();

    // ---- Collapsing and sliding
    void toggleCollapse();
    // Slides the window out after a short delay (focuses it when the frame is not collapsed).
    void slideWindow(QWidget* window);
    void slideWindowNow();
    // Slides the window back after a short delay.
    void unslide();
    void unslideNow();

    // ---- The whole layout
    void reverse();
    // The sites, visibilities, front tabs and splitter sizes the options hold.
    void restore();
    // The front tabs and splitter sizes into the options.
    void store();
    // The splitter sizes back to their defaults.
    void resetSplitterSizes();
    void setOpaqueResize(bool on);

    // ---- Events the window passes on
    // Shown or hidden sites, and the pointer entering or leaving a slid-out window.
    void watchEvent(QObject* watched, QEvent* e);
    // A widget of the window took the focus: its tool windows go to the front of the recent list,
    // its site becomes the active one and its tool window the context window.
    void focusEntered(QWidget* w);

private:
    void storeFrontTabs();
    void restoreFrontTabs();
    void restoreDockPositions();
    void rebuildSlideBars();
    void applySplitterSizes();
    void storeSplitterSizes();
    // A side column shows while one of its sites does.
    void updateColumn(QWidget* column);

    QWidget* main;
    std::function<void(QWidget*)> giveFocus;
    int mode = 1;
    VarnelDockSite* sites[7] = {};
    QSplitter* mainSplitter = nullptr;
    QSplitter* leftSplitter = nullptr;
    QSplitter* centreSplitter = nullptr;
    QSplitter* rightSplitter = nullptr;
    QFrame* slideBars[2] = {};  // left, right
    bool collapsed = false;
    QPointer<QWidget> context;
    QPointer<QWidget> pendingSlide;
    QPointer<QWidget> slid;
    QTimer* slideTimer = nullptr;
    QTimer* unslideTimer = nullptr;
    QList<QPointer<QWidget>> recentToolWindows;  // most recently focused first
};
