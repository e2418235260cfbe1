#pragma once
// Dragging tool windows by their headers. A left press on a docked header takes the site's page
// out (the site announces it undocked); while the button is held the page moves at once into any
// dock site under the cursor, becomes a floating window outside all sites, and docks again from a
// floating window that comes over a site or within 50 pixels of the main window's left, right or
// bottom edge (the "TopLeft", "TopRight" and "Bottom" sites). Every docking is announced; a press
// and release that leave the page where it was announces its docking again, so that its dock
// position stays what it was. One drag at a time, shared by all headers; the drag never holds a
// widget that was deleted.
class QMouseEvent;
class QWidget;
class VarnelDockSite;
class VarnelFloatingWindow;

void dockDragStart(QWidget* header, QMouseEvent* e);
bool dockDragActive();
void dockDragMove(QMouseEvent* e);
void dockDragEnd(QWidget* header, QMouseEvent* e);

// The drag as it stands, for tests: 0 none, 1 a floating window follows the mouse, 2 a page is
// dragged among the sites.
int dockDragMode();
QWidget* dockDragPage();
VarnelDockSite* dockDragSite();
VarnelFloatingWindow* dockDragFloatingWindow();
