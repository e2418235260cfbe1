#pragma once
// The help preparer's messages and files. Progress and warnings go to Qt's debug and warning
// channels (standard error); a fatal message goes there too and ends the run with status 1, through
// the firewall of main (no abort, no core file). Outputs are written whole or not at all.
#include <QByteArray>
#include <QString>

namespace manuo {

void debugMessage(const QString& text);
void warningMessage(const QString& text);
// Reports the text and ends the run with status 1 (ToolExit).
[[noreturn]] void fatalMessage(const QString& text);
// Ends the run with a status after its message was reported.
[[noreturn]] void exitRun(int status);

// Writes the bytes as the whole file through the one output writer; an existing read-only file is
// replaced, but not one a link names. False on failure; `refusal` then gets the writer's text when it refused
// the output (it is an input of the run) or a write failed, and stays empty when the file could not
// be created at all.
bool writeOutput(const QString& path, const QByteArray& bytes, QString* refusal = nullptr);

// True when `file` must be made again from `source`: the file is missing, or the source was changed
// after it.
bool olderThan(const QString& file, const QString& source);

}  // namespace manuo
