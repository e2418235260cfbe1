#pragma once
// Where Qt's own messages go in the IDE: never to the user, but to a log file under the user's
// state directory ($XDG_STATE_HOME/kelvane/kelvane.log, else ~/.local/state/...), one line each,
// so that a warning of the layout file or of the wiring can be read afterwards. Tests may listen.
#include <QString>
#include <QtGlobal>
#include <functional>

// Installs the handler; the log is cut when it has grown past its bound.
void installMessageLog();
QString messageLogPath();
// Every message also goes to the hook while one is set (null removes it).
void setMessageHook(std::function<void(QtMsgType, const QString&)> hook);
