#include "ide/editors/codeedit/macrocommands.h"

#include <QAction>

#include "ide/editors/codeedit/codeedit.h"

MacroCommands::MacroCommands(CodeEditHost& host, QAction* start, QAction* pause, QAction* stop, QAction* cancel,
                             QAction* play, QObject* parent)
    : QObject(parent), host(host), start(start), pause(pause), stop(stop), cancel(cancel), play(play)
{
    connect(start, &QAction::triggered, this, &MacroCommands::startRecording);
    connect(pause, &QAction::triggered, this, &MacroCommands::pauseRecording);
    connect(stop, &QAction::triggered, this, &MacroCommands::stopRecording);
    connect(cancel, &QAction::triggered, this, &MacroCommands::cancelRecording);
    connect(play, &QAction::triggered, this, &MacroCommands::playRecording);
    updateActions();
}

void MacroCommands::updateActions()
{
    const int state = CodeEdit::macroState();
    if (start)
        start->setEnabled(state == 0);
    if (pause) {
        pause->setEnabled(state != 0);
        pause->setChecked(state == 2);
    }
    if (stop)
        stop->setEnabled(state != 0);
    if (cancel)
        cancel->setEnabled(state != 0);
    if (play)
        play->setEnabled(state == 0 && !CodeEdit::macroSteps().isEmpty());
}

void MacroCommands::startRecording()
{
    if (host.focusedCodeEdit())
        CodeEdit::startMacro();
    updateActions();
}

void MacroCommands::pauseRecording()
{
    if (CodeEdit::macroState() == 1)
        CodeEdit::pauseMacro();
    else
        CodeEdit::resumeMacro();
    updateActions();
}

void MacroCommands::stopRecording()
{
    CodeEdit::stopMacro();
    updateActions();
}

void MacroCommands::cancelRecording()
{
    CodeEdit::cancelMacro();
    updateActions();
}

void MacroCommands::playRecording()
{
    if (CodeEdit* editor = host.focusedCodeEdit())
        editor->playMacro();
    updateActions();
}

void MacroCommands::cast(const QString& type)
{
    if (CodeEdit* editor = host.activeCodeEdit())
        editor->cast(type);
}
