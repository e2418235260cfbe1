#pragma once
// What the frame, its panes and the editors ask of the main window: its dock sites and the showing
// of tool windows, the workspaces and their visibility maps, the open documents and the opening of
// files, the file filters, the installation directory, the GUI registry, the status bar and the
// Output window. The main window implements it and installs itself; tests use the fake main window
// of testsupport/fakemainwindow.h.
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include "core/qt/path.h"
#include "core/settings/environment_settings.h"
#include "ide/editors/codeedit/edit.h"

class CodeEdit;
class QObject;
class QWidget;
class VarnelDockSite;
class VarnelFloatingWindow;

class MainWindowServices {
public:
    // Dock site positions, as the dock-position option numbers them.
    enum DockPosition {
        TopLeft = 0,
        MiddleLeft = 1,
        BottomLeft = 2,
        Bottom = 3,
        TopRight = 4,
        MiddleRight = 5,
        BottomRight = 6,
        Floating = 7
    };
    // Kinds of status message, as the status bar colours them.
    enum MessageKind { PlainMessage = 0, FindMessage = 1, NoteMessage = 2, WarningMessage = 3, ErrorMessage = 4 };

    virtual ~MainWindowServices() = default;

    // The main window: parent of floating windows, popups and dialogs. Its own class and those
    // below it down to sessionStopClass() keep their stored properties in the session file.
    virtual QWidget* mainWindow() = 0;
    virtual const char* sessionStopClass() const = 0;

    // ---- Docking
    // The site at a position from TopLeft to BottomRight; null for any other index.
    virtual VarnelDockSite* dockSite(int index) = 0;
    // Records the tool window visible in the current workspace, then shows it and each of its
    // parents: a dock site on the way is expanded, a tab group shows it as its page, raised when
    // asked.
    virtual void showToolWindow(QWidget* window, bool raise) = 0;
    // Shown and raised, then given the keyboard focus; nothing for no window.
    virtual void focusToolWindow(QWidget* window) = 0;
    // Slides the window out of its hidden dock after a short delay.
    virtual void slideToolWindow(QWidget* window) = 0;
    // A floating window was closed: its page is recorded hidden in the current workspace.
    virtual void floatClosed(VarnelFloatingWindow* window) = 0;

    // ---- Workspaces
    // 1 editing, 2 debugging, 4 full screen.
    virtual int workspace() const = 0;
    // The visibility map of the current workspace.
    virtual EnvironmentSettings::WindowOptions& workspaceSettings() = 0;
    // True while the main window is being hidden (shutting down): visibility changes are not
    // recorded then.
    virtual bool isHiding() const = 0;

    // ---- Windows and documents
    // The visible docked tool windows (tool bars excluded), in the main window's order.
    virtual QList<QWidget*> visibleToolWindows() = 0;
    // The open editor windows, in the main window's order.
    virtual QList<QWidget*> editorWidgets() = 0;
    // Every open document that carries a caption.
    virtual QList<Edit*> openEditors() = 0;
    virtual Edit* activeEdit() = 0;
    // The active code editor; with `fallback`, the last active one when no editor is active.
    virtual CodeEdit* activeCodeEdit(bool fallback) = 0;
    // Brings a code, binary or memory-map editor to the front and gives it the focus.
    virtual void activateEditor(Edit* edit) = 0;
    virtual Edit* findEditor(const Path& path) = 0;

    // ---- Opening files: each returns the document's editor, null when the file does not open.
    // The editor the file's type asks for.
    virtual Edit* openFile(const Path& path, bool addToRecentFiles, Edit::ModState state) = 0;
    // A source-file editor.
    virtual Edit* openTextFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon) = 0;
    virtual Edit* openHTMLFile(const Path& path, bool addToRecentFiles, Edit::ModState state, const QPixmap& icon) = 0;
    virtual Edit* openBinaryFile(const Path& path, bool addToRecentFiles, Edit::ModState state) = 0;
    // A new source-file editor named by the pattern, "%1" replaced by the next running number.
    virtual Edit* newUntitledEditor(const QString& namePattern) = 0;

    // ---- File types and places
    // The filters ("name|ext;ext") whose flags match the mask (-1 all), in table order.
    virtual QStringList fileFilters(int mask) const = 0;
    // The name of the filter that lists the extension, else "Other Files".
    virtual QString filterNameFor(const QString& extension) const = 0;
    // The icon of the path's type in the file-type table; null when the path has no type or its
    // type has no icon of its own.
    virtual QPixmap fileTypeIcon(const QString& path) const = 0;
    virtual QString installationDirectory() const = 0;

    // ---- Registry, status bar, output, session
    // Enters the object into the GUI builder's registry under the name.
    virtual void registerObject(QObject* object, const QString& name) = 0;
    // A text on the status bar, coloured by its kind.
    virtual void statusMessage(int kind, const QString& text) = 0;
    // Adds the log as a pane of the Output window under the title, its messages going to the
    // status bar and its located results to the editors.
    virtual void addOutputLogWithStatus(QWidget* log, const QString& title) = 0;
    // Clears the call-frame selector and the Call Stack window (the session's reset).
    virtual void clearCallFrames() = 0;
};

// The program's main window, set once by it (null: none).
void setMainWindowServices(MainWindowServices* services);
MainWindowServices* mainWindowServices();
