#pragma once
// How the main window hears of its commands: one interface that it implements with its slots, and
// the one connection of every row of the table to it. Ordinary rows and the members of the exclusive
// groups arrive through activated(); the toggles outside the groups through toggled() with their new
// state; the 27 build, batch-build and export rows through build() with their number, 0 to 26 in the
// order of the table, when their deferredActivated() comes. The setting-bound toggles act on their
// settings themselves and are not connected.
#include <QObject>

#include "ide/actions/actions.h"

class CommandHandler {
public:
    virtual ~CommandHandler() = default;
    virtual void activated(ActionId command) = 0;
    virtual void toggled(ActionId command, bool on) = 0;
    virtual bool build(int number) = 0;
};

// The number of build rows, and a row's number among them (-1 for other rows).
inline constexpr int kBuildCommandCount = 27;
int buildNumber(ActionId command);

// Connects every row to the handler. The connections go when `context` (the object that implements
// the handler) is deleted, or with the actions.
void connectCommands(const Actions& table, CommandHandler& handler, QObject* context);
