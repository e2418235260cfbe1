#pragma once
// The process-wide runner of script texts: the scripts that targets run on reset and attach, and the
// IDE's own. Each program installs one implementation (the IDE's with message boxes, the console
// loader's with its console objects); whoever runs a script reaches it through current().
#include <QObject>
#include <QString>

class ScriptSystem : public QObject {
public:
    ~ScriptSystem() override;

    // Runs the text to its end: true when it ended without an uncaught error.
    virtual bool run(const QString& script, const QString& name) = 0;
    virtual bool isRunning() const = 0;
    virtual bool stopRequested() const = 0;
    // Asks the current run to stop; implementations make it a Qt slot too.
    virtual void requestStop() = 0;

    // The installed script system, or null.
    static ScriptSystem* current();
    // Null uninstalls; a destroyed system uninstalls itself.
    static void setCurrent(ScriptSystem* system);
};
