#pragma once
// The providers by the Provider setting's text, made and registered with the session manager.
//
// What it promises:
//  - A change of provider logs out, unregisters and deletes the current one before the new one is
//    made, so no provider outlives its registration.
//  - A text that names no provider of this build makes nothing and changes nothing.
#include <QString>

class SessionManager;

// Makes the provider that the Provider setting names (compared exactly), registers it under its
// element name and makes it current; false when the text names none. Not logged in.
bool createSourceControlInterface(SessionManager& sessions);
// Unregisters the current provider, deletes it when the factory made it, and leaves none current.
void destroySourceControlInterface(SessionManager& sessions);

// The element name under which the provider of that Provider text registers; empty for a text that
// names no provider this build can make.
QString sourceControlElementName(const QString& providerText);
