#pragma once
// The debugger core as other subsystems use it: debug values and their operators, the expression
// lexer, parser and tree, the types a cast names, the symbolic debugger's interface, the evaluator
// of expressions over a KVAX program and a target, the KVAX debugger and its MSP430 layer, and the
// host interface through which the IDE hands them its target, debug I/O server and message box.
#include "debugger/debuggerhost.h"
#include "debugger/debugtypes.h"
#include "debugger/debugvalue.h"
#include "debugger/expression.h"
#include "debugger/expressionlexer.h"
#include "debugger/expressionparser.h"
#include "debugger/kvaxdebugger.h"
#include "debugger/kvaxevaluator.h"
#include "debugger/msp430debugger.h"
#include "debugger/parserexception.h"
#include "debugger/symbolicdebugger.h"
