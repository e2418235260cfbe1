#include "core/instance/qtsingleapplication.h"

QtSingleApplication::QtSingleApplication(const QString& identity, int& argc, char** argv, bool)
    : QApplication(argc, argv), instance_(identity)
{
    connect(&instance_, &SingleInstance::messageReceived, this, [this](const QString& message) {
        if (activate_)
            activateWindow();
        Q_EMIT messageReceived(message);
    });
}

QtSingleApplication::~QtSingleApplication() = default;

bool QtSingleApplication::sendMessage(const QString& message, int timeoutMs)
{
    return instance_.sendMessage(message, timeoutMs);
}

void QtSingleApplication::initialize(bool activate)
{
    activate_ = activate;
    instance_.listen();
}

void QtSingleApplication::activateWindow()
{
    QWidget* w = activationWindow_;
    if (!w)
        return;
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}
