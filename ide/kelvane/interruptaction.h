#pragma once
// One interrupt source of the connected target in the raise-interrupt drop-down: a toggle that
// carries the target's identifier of the source.
#include "ide/actions/varnelaction.h"

class InterruptAction : public VarnelAction {
    Q_OBJECT
public:
    InterruptAction(const QString& name, const QString& menuText, QObject* parent, int identifier)
        : VarnelAction(name, menuText, QKeySequence(), parent, nullptr, true), id(identifier)
    {
    }

    int identifier() const { return id; }

private:
    int id;
};
