#pragma once
// What the documents (ide/app/documentmanager.h) and the document area (ide/app/documentarea.h) ask
// of the window that holds them: showing a window, the help browser and the dock sites' tab groups
// they work beside, and telling the window what changed so that its commands, its Window menu and
// its status bar follow. The main window implements it; a test may give its own.
#include <QList>

class BinaryEdit;
class Edit;
class QString;
class QWidget;
class VarnelCodeEdit;
class VarnelTabGroup;

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // Shows the window where it stands (a document, or the tool window a tab-group step reaches),
    // in front and with the keyboard focus; nothing for none.
    virtual void focusWindow(QWidget* window) = 0;
    // The help browser, a document in every mode; none while it is closed.
    virtual QWidget* helpBrowser() const = 0;
    // The tab groups of the dock sites in their order (TopLeft .. BottomRight); a site not made yet
    // has none.
    virtual QList<VarnelTabGroup*> siteGroups() const = 0;
    // The multiple-window workspace was just made: QMdiArea watches the application's keys from
    // then on.
    virtual void workspaceMade() = 0;
    // The active document, a group's current page or the mode changed.
    virtual void documentsChanged() = 0;
    // A document came or a group's page closed: the numbered window list follows.
    virtual void windowListChanged() = 0;
    // A new editor, before it loads anything: the window hears its messages, focus, renames and saves.
    virtual void editorMade(VarnelCodeEdit* editor) = 0;
    virtual void editorMade(BinaryEdit* editor) = 0;
    // A new untitled document is shown: the status bar follows it.
    virtual void editorShown(Edit* editor) = 0;
    virtual void addRecentFile(const QString& path) = 0;
};
