#pragma once
// What the evaluator uses of a debug target: its memory and the register set of a frame.
// Until the target library is in the tree, target_standin.h declares the same classes.
#include "debugger/target_standin.h"
