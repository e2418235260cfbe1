#pragma once
// The document area of the main window in its three modes: multiple windows in a workspace,
// tabbed windows in one or more document tab groups, and a single window (one group, its tab bar
// hidden). It stands in the centre column above the Bottom dock site.
//
// What it promises:
//  - A document it is given stands in the area until it is destroyed: in the workspace, else in
//    the active group. A change of mode takes every document along (and the help browser), keeps
//    the active one active and gives the documents together the room they had; the Bottom site
//    keeps its own.
//  - It knows the documents in the order they were last activated, most recent last.
//  - The active document is the page of the workspace window in front, or of the document group
//    that holds the focus, else (with fallback) of the last active group while it exists, else of
//    the main group. There are groups in the tabbed and single modes only.
//  - The main group stays while its mode lasts; the groups made after it go with their last page.
//    Closing a page or a workspace window asks a changed document to save first.
//  - In the workspace, Ctrl+Tab and Ctrl+Shift+Tab go to the window selector, never to QMdiArea's
//    own switcher, and a document that takes the focus brings its workspace window to the front,
//    as long as the window's application event filter hands its events to documentKeys (and is
//    installed again once the workspace is made: DocumentHost::workspaceMade).
#include <QList>
#include <QObject>
#include <QPointer>

class Actions;
class DocumentHost;
class QEvent;
class QMdiArea;
class QPoint;
class QSplitter;
class QWidget;
class VarnelTabGroup;

class DocumentArea : public QObject {
    Q_OBJECT
public:
    // As the interface-style option numbers them.
    enum Style { MultipleWindows = 0, TabbedWindows = 1, SingleWindow = 2 };

    // The window is the parent of its popups; the commands are the mode, close and save commands.
    DocumentArea(QWidget* window, Actions& commands, DocumentHost& host);
    ~DocumentArea() override;

    // Once, into the column (before the Bottom site is added): the mode the stored style names,
    // the multiple-window one for a style it does not know.
    void setUp(QSplitter* column);

    // ---- Documents
    // Takes a document in, puts it in front and focuses it; false when it is none or already in.
    bool add(QWidget* document);
    // The document becomes the active one: its page shown, its workspace window in front, the
    // last in the activation order, with the focus.
    void activate(QWidget* document);
    // In the workspace, the workspace window holding `widget` becomes the active one.
    void raiseInWorkspace(QWidget* widget);
    // A document on its way out leaves the order.
    void forget(QObject* document);
    // The documents in activation order, most recent last.
    QList<QWidget*> documents() const;

    // ---- Where the documents stand
    // The active document (see above); none when the mode has none.
    QWidget* activeDocument(bool fallback) const;
    // None in the multiple-window mode; else the group that holds the focus, and with fallback the
    // last active one while it exists, else the main one.
    VarnelTabGroup* activeTabGroup(bool fallback) const;
    VarnelTabGroup* mainGroup() const;
    // The multiple-window mode's workspace; none in the other modes.
    QMdiArea* workspace() const { return area; }
    // The focus came into a document group of the window (the layout's filter sees it first).
    void noteTabGroup(VarnelTabGroup* group);

    // ---- Modes and arrangements
    // The mode of the style, the option and the mode command set to it; nothing while switching.
    void switchTo(int style);
    // The style option or a mode command announced a change. A style chosen in the options dialog
    // (fromSettings) holds and the commands follow; else the checked command chooses.
    void styleChanged(bool fromSettings);
    // A new group below the active one, taking its current page and the pages after it and half
    // of its room; none in the workspace.
    VarnelTabGroup* newHorizontalTabGroup();
    // The workspace's windows tiled; cascaded a title bar apart, the active one in front.
    void tile();
    void cascade();

    // ---- Next and previous
    // The application's event filter hands its events here while the workspace exists; true when
    // the event was taken.
    bool documentKeys(QObject* watched, QEvent* e);
    // With the selector, as Ctrl+Tab does; else straight to the next or previous document.
    void stepWindow(int step, bool selector);
    // From the group that holds the focus to the next one showing a page: the dock sites' groups
    // in their order, the main group after the left column's.
    void stepTabGroup(int step);
    // The context menu of a document tab: close, save and print for a code editor.
    void tabContextMenu(QWidget* page, const QPoint& globalPos);

private:
    VarnelTabGroup* makeGroup();
    void makeWorkspace();
    void putInWorkspace(QWidget* window);

    QWidget* window;
    Actions& commands;
    DocumentHost& host;
    QSplitter* column = nullptr;
    QPointer<VarnelTabGroup> main;
    QPointer<VarnelTabGroup> last;
    QMdiArea* area = nullptr;  // cleared by the workspace as it goes
    bool switching = false;
    QList<QPointer<QWidget>> order;  // in activation order, most recent last
};
