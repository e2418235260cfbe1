#pragma once
// Commands the user wrote (external build and clean commands, post-build commands) run through
// /bin/sh -c as the user's own text. Build macros in such a text never become shell text: each
// reference stands for a positional parameter of the shell, and the values follow the text as
// arguments of their own, so a value holding quotes, blanks or "$" reaches the command as it is.
#include "core/qt/macroexpander.h"

#include <QString>
#include <QStringList>

// "/bin/sh", "-c", the text, then (when macros are given and the text names any) "sh" and the
// values. A reference is written "${n}" inside double quotes, "\"${n}\"" outside quotes and closes
// and reopens single quotes around that.
QStringList userShellCommand(const QString& text, const MacroTable* macros);

// The text as one word of a POSIX shell: in single quotes, each "'" written as '\''.
QString shellQuoted(const QString& text);

// The word as a POSIX shell reads it back: unchanged when it holds only characters that no shell
// treats specially (letters, digits and "_@%+=:,./-"), otherwise shellQuoted. An empty word is "''".
QString shellWord(const QString& text);

// The words as one command line of a POSIX shell, each a shellWord; the first is quoted also when it
// holds "=", which would make it an assignment.
QString shellCommandLine(const QStringList& words);
