#include "core/base/hexception.h"
// Header-only; this unit gives the library its anchor.
