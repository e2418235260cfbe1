#pragma once
// The loader's one way to fail: an HException with the text, which reaches a script as an Error and
// the program's handler as its error line.
#include <QString>

#include "core/base/hexception.h"

[[noreturn]] inline void loaderFail(const QString& text) { throw HException(text.toStdString()); }
