#pragma once
// The registry of named GUI objects: every IDE action and link registers itself under its object
// name when it is made, and whoever places commands into menus or fires them by name (the GUI
// builder, option pages) finds them here. Objects that die leave the registry by themselves.
#include <QObject>
#include <QString>

namespace GuiRegistry {

// Enters the object under its object name (a later object of the same name replaces it).
void registerObject(QObject* object);
// The live object of that name, or null.
QObject* find(const QString& name);

}  // namespace GuiRegistry
