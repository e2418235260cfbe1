/*
 * Passes three slots on to the main window services, together with the window the action serves.
 * They do nothing without the services or once that window is destroyed, as the QPointer then
 * reads null.
 */
#include "ide/frame/windowaction.h"

#include <QWidget>

#include "ide/frame/mainwindowservices.h"

WindowAction::WindowAction(QObject* parent, QWidget* window, const char* name) : QAction(parent), served(window)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void WindowAction::show()
{
    if (MainWindowServices* main = mainWindowServices(); main && served)
        main->showToolWindow(served, true);
}

void WindowAction::focus()
{
    if (MainWindowServices* main = mainWindowServices(); main && served)
        main->focusToolWindow(served);
}

void WindowAction::slide()
{
    if (MainWindowServices* main = mainWindowServices(); main && served)
        main->slideToolWindow(served);
}
