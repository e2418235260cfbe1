#include "ide/targetsui/propertypane.h"

#include <QPointer>

namespace {
QPointer<ObjectPropertyPane>& pane()
{
    static QPointer<ObjectPropertyPane> p;
    return p;
}
}  // namespace

ObjectPropertyPane::~ObjectPropertyPane() = default;

void setObjectPropertyPane(ObjectPropertyPane* p) { pane() = p; }
ObjectPropertyPane* objectPropertyPane() { return pane(); }
