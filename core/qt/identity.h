#pragma once
// The product identity lives in the Qt-free base so that the tools share it.
#include "core/base/identity.h"
