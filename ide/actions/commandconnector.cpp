#include "ide/actions/commandconnector.h"

#include <array>

namespace {

// The build rows are the table's deferred rows, in its order.
const std::array<int, kActionCount>& buildNumbers()
{
    static const std::array<int, kActionCount> numbers = [] {
        std::array<int, kActionCount> n{};
        int next = 0;
        for (int i = 0; i < kActionCount; ++i)
            n[i] = Actions::actionClass(static_cast<ActionId>(i)) == ActionClass::Deferred ? next++ : -1;
        return n;
    }();
    return numbers;
}

}  // namespace

int buildNumber(ActionId command) { return buildNumbers()[static_cast<int>(command)]; }

void connectCommands(const Actions& table, CommandHandler& handler, QObject* context)
{
    for (int i = 0; i < kActionCount; ++i) {
        const auto id = static_cast<ActionId>(i);
        VarnelAction* action = table.action(id);
        CommandHandler* h = &handler;
        switch (Actions::actionClass(id)) {
        case ActionClass::Property: break;
        case ActionClass::Deferred: {
            const int number = buildNumber(id);
            QObject::connect(static_cast<DeferredVarnelAction*>(action), &DeferredVarnelAction::deferredActivated,
                             context, [h, number] { h->build(number); });
            break;
        }
        case ActionClass::Varnel:
            if (action->isCheckable() && !action->actionGroup())
                QObject::connect(action, &QAction::toggled, context, [h, id](bool on) { h->toggled(id, on); });
            else
                QObject::connect(action, &VarnelAction::activated, context, [h, id] { h->activated(id); });
            break;
        }
    }
}
