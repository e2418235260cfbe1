#pragma once
// The IDE's tool bars and tool buttons. A tool bar has one Hide/Show option per workspace (editing,
// debugging, full screen), defaulting to shown in the workspaces its layout file names, and records
// the user's own showing and hiding in the current workspace's option. A VarnelToolButton announces
// the mouse entering and leaving it (the slide-out buttons of hidden dock sites).
#include <QToolBar>
#include <QToolButton>

class QMainWindow;

class VarnelToolBar : public QToolBar {
    Q_OBJECT
public:
    VarnelToolBar(QMainWindow* mainWindow, const char* name);

    // The layout file's "workspaces" attribute: "edit", "debug" and "fullscreen" separated by ",".
    void setWorkspaceVisibility(const QString& workspaces);

protected Q_SLOTS:
    void toolbarVisibilityChanged(bool visible);
};

class VarnelToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit VarnelToolButton(QWidget* parent = nullptr, const char* name = nullptr);

Q_SIGNALS:
    void entered();
    void left();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};
