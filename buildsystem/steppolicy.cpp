#include "buildsystem/steppolicy.h"

#include "buildsystem/standardbuildsystem.h"
#include "buildsystem/stepoutputs.h"
#include "project/builder.h"

bool StepPolicy::execute(Builder& builder, const QStringList& command, const QString& directory,
                         const QStringList& outputs, bool echo, const Runner& runner) const
{
    if (command.isEmpty())
        return true;
    if (echo)
        builder.message(command.join(u' '));
    if (!run)
        return true;
    // The stamps before it runs: what it leaves as it was stays when it fails.
    const StepOutputs made(outputs);
    BuildSystem* system = BuildSystem::instance();
    QString errorText;
    StandardBuildSystem* builtIns = StandardBuildSystem::instance();
    if (builtIns && builtIns->runInternalCommand(directory, command, errorText)) {
        if (errorText.isEmpty())
            return true;
        builder.error(errorText);
    } else {
        const ToolRun tool = runner(command, directory);
        if (tool.succeeded())
            return true;
        if (tool.stopped) {
            // Stopped with the tool: the build ends here.
            if (system)
                system->requestStop();
        } else if (!tool.started()) {
            builder.error(cannotStart.arg(command.value(0)));
        } else if (tool.signal && namesSignal) {
            builder.error(command.value(0) + QStringLiteral(" was ended by signal ") + QString::number(tool.signal));
        }
    }
    if (system)
        system->failed = true;
    made.removeWritten(system);
    return false;
}
