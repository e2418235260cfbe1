#pragma once
// The debugger core as other subsystems use it: debug values and their operators, the expression
// lexer, parser and tree, the types a cast names, the symbolic debugger's interface, and the
// evaluator of expressions over a KVAX program and a target.
#include "debugger/debugtypes.h"
#include "debugger/debugvalue.h"
#include "debugger/expression.h"
#include "debugger/expressionlexer.h"
#include "debugger/expressionparser.h"
#include "debugger/kvaxevaluator.h"
#include "debugger/parserexception.h"
#include "debugger/symbolicdebugger.h"
