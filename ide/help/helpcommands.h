#pragma once
// The commands of the action table that the help's windows show and follow; null while the main
// window has made no table.
#include "ide/actions/actions.h"

inline VarnelAction* helpCommand(ActionId id)
{
    const Actions* table = Actions::instance();
    return table ? table->action(id) : nullptr;
}
