#pragma once
// The object services that the loader, the debugger and the IDE share, on Qt Core only: the module
// cache and the KVAX executable as a load file, the symbol list of an object file, the source text
// cache with its locator, the module index and the source line and address mappings.
#include "objformat/services/kvax_loadfile.h"
#include "objformat/services/kvax_module_cache.h"
#include "objformat/services/kvax_module_index.h"
#include "objformat/services/line_mappings.h"
#include "objformat/services/object_symbols.h"
#include "objformat/services/source_locator.h"
#include "objformat/services/source_text_cache.h"
