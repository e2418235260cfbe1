#pragma once
// The main window's keyboard-macro commands and its cast commands. Recording starts only while a
// code editor holds the keyboard focus; pause and resume toggle; stop keeps the macro, cancel
// empties it; play replays it into the focused code editor. The five actions are enabled to match
// the recording state after every command. A cast wraps the selection of the active code editor.
#include <QObject>
#include <QPointer>

class CodeEdit;
class QAction;

// What the commands need of the main window.
class CodeEditHost {
public:
    virtual ~CodeEditHost() = default;
    // The code editor that holds the keyboard focus, or null.
    virtual CodeEdit* focusedCodeEdit() const = 0;
    // The active code editor, else the one used last, or null.
    virtual CodeEdit* activeCodeEdit() const = 0;
};

class MacroCommands : public QObject {
    Q_OBJECT
public:
    // The actions are the table's "MacroStartRecording" to "MacroPlayRecording" rows; their
    // triggered() runs the commands.
    MacroCommands(CodeEditHost& host, QAction* start, QAction* pause, QAction* stop, QAction* cancel, QAction* play,
                  QObject* parent = nullptr);

    void updateActions();

public Q_SLOTS:
    void startRecording();
    void pauseRecording();
    void stopRecording();
    void cancelRecording();
    void playRecording();
    void cast(const QString& type);

private:
    CodeEditHost& host;
    QPointer<QAction> start, pause, stop, cancel, play;
};
