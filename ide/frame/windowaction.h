#pragma once
// An action bound to one tool window: the IDE's command that shows a window drives focus(), the
// slide-out button of a hidden dock drives slide().
#include <QAction>
#include <QPointer>

class WindowAction : public QAction {
    Q_OBJECT
public:
    WindowAction(QObject* parent, QWidget* window, const char* name = nullptr);

    QWidget* window() const { return served; }

public Q_SLOTS:
    // Shown and raised in its dock, recorded visible in the current workspace.
    void show();
    // Shown as by show(), then given the keyboard focus.
    void focus();
    // Slid out of its hidden dock after a short delay.
    void slide();

private:
    QPointer<QWidget> served;
};
