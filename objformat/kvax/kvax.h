#pragma once
// The KVAX object model, its byte format, writer and reader: everything other subsystems use.
#include "objformat/kvax/kvax_bytestream.h"
#include "objformat/kvax/kvax_expr.h"
#include "objformat/kvax/kvax_insn.h"
#include "objformat/kvax/kvax_limits.h"
#include "objformat/kvax/kvax_model.h"
#include "objformat/kvax/kvax_object.h"
#include "objformat/kvax/kvax_opcodes.h"
#include "objformat/kvax/kvax_pool.h"
#include "objformat/kvax/kvax_reader.h"
#include "objformat/kvax/kvax_target.h"
#include "objformat/kvax/kvax_type.h"
#include "objformat/kvax/kvax_writer.h"
