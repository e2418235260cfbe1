#pragma once
// The IDE's application object: one running IDE per identity ("Brackwen Associates Limited Kelvane
// for MSP430 1.4"), user and display. It delivers every event inside the guard that keeps the IDE
// alive: an HException that a command lets escape is shown and the IDE goes on, a cancel is
// dropped, anything else ends the IDE after the "Unrecoverable failure" box with status 1. F1
// without modifiers asks the main window for context help before the key is delivered.
#include <exception>

#include "core/instance/qtsingleapplication.h"

// Thrown when the user cancels inside a save or a close: a refusal, never an error.
class VarnelCancelException : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

class VarnelApplication : public QtSingleApplication {
    Q_OBJECT
public:
    VarnelApplication(int& argc, char** argv);

    static QString identity();
    bool notify(QObject* receiver, QEvent* event) override;
    // Shows the box and ends the event loop with status 1.
    static void unrecoverable();
};
