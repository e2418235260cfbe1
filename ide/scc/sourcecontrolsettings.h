#pragma once
// What the main window does when source control is switched on or off or another provider is
// chosen: the provider made (the old one released first) and logged in, the tree's status
// refreshed and the explorer rebuilt; or the provider destroyed. The commands follow either way.
#include <QObject>

class EnvironmentSettings;
class SessionManager;
class SourceControlHost;

class SourceControlSettingsHandler : public QObject {
    Q_OBJECT
public:
    SourceControlSettingsHandler(EnvironmentSettings* settings, SessionManager& sessions, SourceControlHost* host,
                                 QObject* parent = nullptr);

    // At start-up: the provider is made when source control is enabled; nobody logs in.
    void start();

private Q_SLOTS:
    void settingChanged(const QString& key);

private:
    EnvironmentSettings* settings;
    SessionManager& sessions;
    SourceControlHost* host;
};
