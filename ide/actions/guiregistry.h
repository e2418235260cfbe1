#pragma once
// The registry of named GUI objects: every IDE action registers itself under its object name when
// it is made, and whoever places commands into menus and tool bars by name (the GUI builder, option
// pages) finds them here. A name may be entered more than once; a lookup answers the object entered
// last under it that still lives. An object leaves the registry when it is deleted, so no lookup
// ever answers a deleted object. GUI thread only.
#include <QObject>
#include <QString>

namespace GuiRegistry {

// Enters the object under its object name; nothing for a null object or an empty name.
void registerObject(QObject* object);
// The same under a given name (so that a layout file can refer to the object).
void registerObject(QObject* object, const QString& name);
// The live object entered last under that name, or null.
QObject* find(const QString& name);

}  // namespace GuiRegistry
