#pragma once
// The base of the dock windows that show a debug session's state (watches, autos, locals, globals,
// and later memory, registers, trace and counts): bound to the main window's session signals, it
// redraws lazily (a hidden window told it is stale redraws once, when shown again) and gives every
// such window one context menu with "&Refresh" and, where the window renders itself as text,
// "&Save To File" and "&Export To Varnel".
#include <QStringList>
#include <QWidget>

class VarnelPopupMenu;

class DisplayWindow : public QWidget {
    Q_OBJECT
public:
    // The host (debugwindowhost.h) must exist: its session signals are connected here.
    explicit DisplayWindow(QWidget* parent = nullptr, const char* name = nullptr);

    // Redraws the whole contents from the debugger.
    virtual void update() = 0;
    virtual bool canSave() { return false; }
    virtual QStringList displayLines() { return {}; }
    virtual void addContextMenuItems(VarnelPopupMenu*) {}

    bool isUpToDate() const { return upToDate; }
    // The context menu, built as the event handler builds it; the caller runs and deletes it.
    VarnelPopupMenu* buildContextMenu();
    // Writes the display's lines to the file, as "&Save To File" does once the user chose it;
    // false when the file could not be written (the old file then stays as it was).
    bool saveLines(const QString& name);

public Q_SLOTS:
    void invalidate();
    virtual void start() {}
    virtual void reset() {}
    void show();

private Q_SLOTS:
    void refresh() { update(); }
    void saveToFile();
    void exportToVarnel();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool upToDate = true;
};
