#pragma once
// The process-wide caches of KVAX modules by file and of module indexes by module. A file is read
// again only when its modification time changed. Ownership is shared: a reload drops the caches'
// references, while a load file, a symbol list or the debugger that still holds the old module or
// its index keeps it alive and valid until it lets go. One thread only (the GUI or the loader's).
#include <memory>

#include <QString>

#include "core/qt/path.h"

class HByteStream;
class KVAXModule;
class KVAXModuleIndex;

// The module of a KVAX object file or executable. Throws HException "Can't access <path>" when the
// file does not exist, and the byte stream's or the reader's HException when it cannot be read.
std::shared_ptr<KVAXModule> loadKVAXModule(const FilePath& path);

// Reads a module from bytes in memory, outside the cache: the module and everything read for it
// live in pools of their own, freed with the last reference. Throws the reader's HException.
std::shared_ptr<KVAXModule> readKVAXModule(HByteStream& stream);

// The index of a module, made on the first call for it and kept while the module stays in the cache;
// `pathText` is only the index's label. A module that the cache no longer holds (a file read again
// since) gets a fresh index that is not kept; no module gives an index that finds nothing.
std::shared_ptr<KVAXModuleIndex> getKVAXModuleIndex(const QString& pathText, const std::shared_ptr<KVAXModule>& module);
// The same for a module in hand as a plain pointer (a load file's kvaxModule()): a module that
// loadKVAXModule or readKVAXModule made and someone still holds is shared; any other module must
// outlive the index, which does not own it.
std::shared_ptr<KVAXModuleIndex> getKVAXModuleIndex(const QString& pathText, KVAXModule* module);

// Empties both caches (when a debug session ends); holders keep what they hold.
void resetKVAXModuleCache();
