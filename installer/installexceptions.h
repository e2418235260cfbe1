#pragma once
// The installer's three exceptions: plain classes thrown by value and never derived from one
// another. They stay inside the installer's own code: every slot catches them where it starts.
#include <QString>

// Ends an operation with its message (shown on the failure page or in the "Installation Error" box).
class InstallException {
public:
    explicit InstallException(const QString& message) : message(message) {}
    QString message;
};

// The user answered Cancel in a question during an operation.
class InstallUserCancelException {};

// The run is to end: thrown by InstallApplication::quit() and by the walks once the user has
// confirmed Cancel.
class InstallShutdownException {};
