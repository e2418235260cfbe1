#include "ide/actions/propertyaction.h"

#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"

PropertyAction::PropertyAction(PropertyValue* v, const QString& text, const QIcon& icon, const QString& menuText,
                               const QKeySequence& accel, QObject* parent, const char* name)
    : VarnelAction(text, icon, menuText, accel, parent, name, false), value(v)
{
    setCheckable(true);
    setStatusTip(v->definition()->description());
    setOn(v->boolValue());
    connect(this, &QAction::toggled, this,
            [this](bool on) { guarded("PropertyAction::toggled", [&] { value->setValue(on); }); });
    if (EnvironmentSettings* s = EnvironmentSettings::instance())
        connect(s, &EnvironmentSettings::settingChanged, this, &PropertyAction::settingChanged);
}

void PropertyAction::setOn(bool on)
{
    setChecked(on);
    value->setValue(on);
}

void PropertyAction::settingChanged()
{
    guarded("PropertyAction::settingChanged", [&] { setOn(value->boolValue()); });
}
