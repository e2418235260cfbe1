#pragma once
// Every bound the help preparer puts on what it reads, in one place.
#include <QtGlobal>

#include "core/base/baselimits.h"
#include "ide/help/core/helplimits.h"

// A page (and a template, and the contents file) is read whole; a larger page is left out with a
// warning, as the help itself reads such a page as empty.
inline constexpr qint64 kMaxManuoPageBytes = kMaxHelpPageBytes;
// A style sheet, script or linked file is copied through memory; larger ones are refused as unreadable.
inline constexpr qint64 kMaxManuoCopyBytes = static_cast<qint64>(kMaxInputFileBytes);
