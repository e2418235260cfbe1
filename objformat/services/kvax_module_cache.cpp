#include "objformat/services/kvax_module_cache.h"

#include <map>
#include <unordered_map>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "core/base/hexception.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_reader.h"
#include "objformat/services/kvax_module_index.h"
#include "objformat/services/source_text_cache.h"

namespace {

struct CacheEntry {
    std::shared_ptr<KVAXModule> module;
    QDateTime modified;
    std::shared_ptr<KVAXModuleIndex> index;  // made on first request
};

// By absolute path, as the file system gives it (case kept).
std::map<QString, CacheEntry>& moduleCache()
{
    static std::map<QString, CacheEntry> cache;
    return cache;
}

// Every module made here that someone still holds, so that a plain pointer finds its owner again.
// Never destroyed: the last reference to a module may go during the program's exit.
std::unordered_map<KVAXModule*, std::weak_ptr<KVAXModule>>& liveModules()
{
    static auto* live = new std::unordered_map<KVAXModule*, std::weak_ptr<KVAXModule>>;
    return *live;
}

CacheEntry* entryOf(const KVAXModule* module)
{
    for (auto& [key, entry] : moduleCache())
        if (entry.module.get() == module)
            return &entry;
    return nullptr;
}

}  // namespace

std::shared_ptr<KVAXModule> readKVAXModule(HByteStream& stream)
{
    // The module object itself lives in a pool of its own, which also runs its destructor (and so
    // releases the module's pool) when it is deleted.
    auto home = std::make_unique<ObjectPool>();
    KVAXModule* module = nullptr;
    {
        CurrentPool current(home.get());
        KVAXMSP430Reader reader(stream, true);
        module = reader.read(false);
    }
    if (!module)
        throw HException("bad object file: no module");
    ObjectPool* pool = home.release();
    std::shared_ptr<KVAXModule> shared(module, [pool](KVAXModule* m) {
        liveModules().erase(m);
        delete pool;
    });
    liveModules()[module] = shared;
    return shared;
}

std::shared_ptr<KVAXModule> loadKVAXModule(const FilePath& path)
{
    const QFileInfo info(path.nativePath());
    if (path.isEmpty() || !info.exists())
        throw HException("Can't access " + path.nativePath().toStdString());
    const QString key = info.absoluteFilePath();
    auto& cache = moduleCache();
    auto it = cache.find(key);
    if (it != cache.end()) {
        if (it->second.modified == info.lastModified())
            return it->second.module;
        cache.erase(it);  // stale: holders keep their module and index
    }
    std::shared_ptr<KVAXModule> module;
    {
        HFileInputByteStream stream(QFile::encodeName(key).toStdString());
        module = readKVAXModule(stream);
    }
    cache[key] = CacheEntry{module, info.lastModified(), nullptr};
    return module;
}

std::shared_ptr<KVAXModuleIndex> getKVAXModuleIndex(const QString& pathText, const std::shared_ptr<KVAXModule>& module)
{
    CacheEntry* entry = module ? entryOf(module.get()) : nullptr;
    if (!entry)
        return std::make_shared<KVAXModuleIndex>(pathText, module, &openFiles());
    if (!entry->index)
        entry->index = std::make_shared<KVAXModuleIndex>(pathText, module, &openFiles());
    return entry->index;
}

std::shared_ptr<KVAXModuleIndex> getKVAXModuleIndex(const QString& pathText, KVAXModule* module)
{
    if (!module)
        return getKVAXModuleIndex(pathText, std::shared_ptr<KVAXModule>());
    auto live = liveModules().find(module);
    if (live != liveModules().end())
        if (std::shared_ptr<KVAXModule> shared = live->second.lock())
            return getKVAXModuleIndex(pathText, shared);
    return std::make_shared<KVAXModuleIndex>(
        pathText, std::shared_ptr<KVAXModule>(std::shared_ptr<KVAXModule>(), module), &openFiles());
}

void resetKVAXModuleCache() { moduleCache().clear(); }
