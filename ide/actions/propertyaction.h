#pragma once
// A toggle command bound to a Boolean setting: on when the setting is "Yes", toggling it writes the
// setting, and every later change of the setting sets the check again. Its status tip is the
// setting's description.
#include <QIcon>
#include <QKeySequence>
#include <QString>

#include "ide/actions/varnelaction.h"

class PropertyValue;

class PropertyAction : public VarnelAction {
    Q_OBJECT
public:
    PropertyAction(PropertyValue* value, const QString& text, const QIcon& icon, const QString& menuText,
                   const QKeySequence& accel, QObject* parent, const char* name);

    // Sets the toggle state and writes it into the setting.
    void setOn(bool on);
    PropertyValue* property() const { return value; }

public Q_SLOTS:
    // Takes the setting's state again (any setting's change calls it).
    void settingChanged();

private:
    PropertyValue* value;
};
