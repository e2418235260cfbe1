#pragma once
// The small pictures of the debugger windows, drawn here: breakpoint states, the execution point and
// the selected frame, the chain, the exception group, go to source, properties, and the letters of
// the display-format and expansion actions.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace debugicons {

QPixmap breakpoint(int state);  // 2 enabled, 3 disabled, 4 not set; blank otherwise
QPixmap executionPoint(bool withBreakpoint);
QPixmap currentFrame(bool withBreakpoint);
QPixmap blank();
QPixmap chain();
QPixmap exceptionGroup();
QPixmap folder(bool open);
QIcon goToSource();
QIcon properties();
// A letter or two in a small frame, for the format, expansion and sort actions.
QIcon letters(const QString& text);

}  // namespace debugicons
