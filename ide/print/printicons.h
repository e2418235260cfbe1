#pragma once
// The small pictures of the printing dialogs, drawn rather than loaded: a sheet of paper, an
// envelope, a printer, and the four page-navigation arrows of the print preview.
#include <QIcon>

namespace printicons {
QIcon sheet();
QIcon envelope();
QIcon printer();
// 0 first, 1 previous, 2 next, 3 last.
QIcon navigation(int which);
}  // namespace printicons
