/*
 * Turns changes of the Enabled and Provider settings into the making or destroying of the current
 * provider, then tells the host. The constructor only connects the signal, so the state already in
 * the settings takes effect through start().
 */
#include "ide/scc/sourcecontrolsettings.h"

#include "core/settings/environment_settings.h"
#include "ide/scc/core/sourcecontrol.h"
#include "ide/scc/sourcecontrolfactory.h"
#include "ide/scc/sourcecontrolhost.h"

SourceControlSettingsHandler::SourceControlSettingsHandler(EnvironmentSettings* settings, SessionManager& sessions,
                                                           SourceControlHost* host, QObject* parent)
    : QObject(parent), settings(settings), sessions(sessions), host(host)
{
    connect(settings, &EnvironmentSettings::settingChanged, this, &SourceControlSettingsHandler::settingChanged);
}

void SourceControlSettingsHandler::start()
{
    if (settings->sourceCodeControlEnabled()->boolValue())
        createSourceControlInterface(sessions);
}

void SourceControlSettingsHandler::settingChanged(const QString& key)
{
    // A change of any other key returns here, before the host is told anything.
    if (key != settings->sourceCodeControlEnabled()->definition()->key() &&
        key != settings->sourceCodeControlProvider()->definition()->key())
        return;
    if (settings->sourceCodeControlEnabled()->boolValue()) {
        // A text that names no provider makes none: the current one, if any, stays as it was.
        if (createSourceControlInterface(sessions)) {
            // Login comes before the refresh and the rebuild, which follow whatever its outcome.
            sourceControl()->login();
            // The host may be null; the provider is still made and logged in.
            if (host) {
                host->refreshSourceControlStatus();
                host->rebuildProjectExplorer();
            }
        }
    } else {
        destroySourceControlInterface(sessions);
    }
    if (host)
        host->updateSourceControlActions();
}
