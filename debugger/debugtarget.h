#pragma once
// What the evaluator uses of a debug target: its memory and the register set of a frame.
#include "debugger/registers/targetregisterinterface.h"
#include "target/targetmemory.h"
