#pragma once
// What the evaluator uses of a debug target: its memory and the register set of a frame.
#include "targets/registers/targetregisterinterface.h"
#include "targets/targetmemory.h"
