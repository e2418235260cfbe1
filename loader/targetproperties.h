#pragma once
// A target's properties as the command line shows and sets them: by the titles the property grid
// shows, with their descriptions and values as text. Only properties the user may set are shown, and
// only those can be set; a value that does not fit the property's type is an error that names the
// property and what it takes.
#include <QString>

class TargetInterface;

// "\"<targetName>\" Properties:\n\n" and a "Name:", "Description:", "Value      :" block per property.
QString targetPropertyListing(TargetInterface& target, const QString& targetName);
// Sets one property from "TITLE=VALUE".
void setTargetPropertyText(TargetInterface& target, const QString& assignment);
