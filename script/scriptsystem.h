#pragma once
// The process-wide runner of script texts: the scripts that targets run on reset and attach, and the
// IDE's own. Each program installs one implementation (the IDE's with message boxes, the console
// loader's with its console objects); whoever runs a script reaches it through current().
#include <QObject>
#include <QString>

class ESContext;
struct ESValue;

class ScriptSystem : public QObject {
public:
    ~ScriptSystem() override;

    // Runs the text to its end: true when it ended without an uncaught error. Scripts the user
    // starts process GUI events during the run; a target's reset and attach scripts do not.
    virtual bool run(const QString& script, bool processEvents) = 0;
    virtual bool isRunning() const = 0;
    virtual bool stopRequested() const = 0;
    // Asks the current run to stop; implementations make it a Qt slot too.
    virtual void requestStop() = 0;

    // The installed script system, or null.
    static ScriptSystem* current();
    // Null uninstalls; a destroyed system uninstalls itself.
    static void setCurrent(ScriptSystem* system);
};

// What a run tells of a value thrown out of it: an Error's message, otherwise `prefix` and the
// value's text (a value whose own conversion throws reads "[object]").
QString thrownValueText(ESContext* context, const ESValue& thrown, const QString& prefix);
