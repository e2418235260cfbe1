#pragma once
// The syntax check lives with the colourisers, on Qt Core.
#include "ide/editors/text/codesyntaxchecker.h"
