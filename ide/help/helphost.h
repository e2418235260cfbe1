#pragma once
// What the help asks of the main window: docking and showing its windows, the status bar, output
// panes, the external browser, the favourites and the GUI builder's registry of named objects. The
// main window implements it; tests and the shots program use a double. The commands the help puts
// on its tool bars and follows come from the action table (helpcommands.h).
#include <QString>

class QObject;
class QWidget;
class TextLogSink;

class HelpHost {
public:
    virtual ~HelpHost() = default;

    // The parent of the help's windows and dialogs.
    virtual QWidget* mainWindow() = 0;
    // Dock sites 0 TopLeft ... 4 TopRight ... 6 BottomRight; visible in the Editing, Debug and Full
    // Screen workspaces as the flags say.
    virtual void dockToolWindow(QWidget* window, int site, bool editing, bool debug, bool fullScreen) = 0;
    // Shows a tool window through its dock site and gives it the keyboard focus.
    virtual void showToolWindow(QWidget* window) = 0;
    virtual void statusMessage(const QString& text) = 0;
    virtual void clearStatus() = 0;
    // A log pane of the Output window by that name (made on first use).
    virtual TextLogSink* outputPane(const QString& name) = 0;
    // Opens the URL in the external web browser (the main window reports its failures).
    virtual void externalBrowserShowURL(const QString& url) = 0;
    virtual void addFavorite(const QString& title, const QString& url) = 0;
    // Enters an object into the GUI builder's registry under a name of the layout file.
    virtual void registerObject(QObject* object, const QString& name) = 0;
    // A message on the splash screen while it is up.
    virtual void splashMessage(const QString& text) = 0;
};

// The program's host, set once by the main window (null: none).
void setHelpHost(HelpHost* host);
HelpHost* helpHost();
