#include "objformat/kvax/kvax_pool.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "objformat/kvax/kvax_limits.h"

namespace kvax_detail {
ObjectPool* currentPool = nullptr;
}

namespace {

ObjectPool*& current = kvax_detail::currentPool;
// The pool made by poolAllocate when none was current; lives for the process.
std::unique_ptr<ObjectPool> defaultPool;
// Chunks of abandoned pools, chained through their headers; never freed.
void* abandonedChunks = nullptr;

constexpr std::size_t kHeader =
    (2 * sizeof(void*) + KVAXLimits::kPoolAlignment - 1) & ~(std::size_t)(KVAXLimits::kPoolAlignment - 1);

}  // namespace

ObjectPool::~ObjectPool()
{
    clear();
    if (current == this)
        current = nullptr;
}

void* ObjectPool::newChunk(std::size_t n)
{
    std::size_t rounded = (n + KVAXLimits::kPoolAlignment - 1) & ~(std::size_t)(KVAXLimits::kPoolAlignment - 1);
    if (rounded < n || rounded > SIZE_MAX - kHeader)
        throw std::bad_alloc();
    std::size_t cap = rounded <= KVAXLimits::kPoolChunkSize ? KVAXLimits::kPoolChunkSize : rounded;
    char* block = static_cast<char*>(std::malloc(kHeader + cap));
    if (!block)
        throw std::bad_alloc();
    Chunk* c = reinterpret_cast<Chunk*>(block);
    c->next = chunks;
    c->capacity = cap;
    chunks = c;
    base = block + kHeader;
    capacity = cap;
    fill = rounded;
    return base;
}

void ObjectPool::addCleanup(void (*destroy)(void*), void* object)
{
    Cleanup* c = static_cast<Cleanup*>(allocate(sizeof(Cleanup)));
    c->destroy = destroy;
    c->object = object;
    c->next = cleanups;
    cleanups = c;
}

void ObjectPool::clear()
{
    // Destructors may release other pools (a module owns its own); they never allocate here.
    while (cleanups) {
        Cleanup* c = cleanups;
        cleanups = c->next;
        c->destroy(c->object);
    }
    while (chunks) {
        Chunk* c = chunks;
        chunks = c->next;
        std::free(c);
    }
    base = nullptr;
    fill = capacity = 0;
}

void ObjectPool::abandon()
{
    if (chunks) {
        Chunk* last = chunks;
        while (last->next)
            last = last->next;
        last->next = static_cast<Chunk*>(abandonedChunks);
        abandonedChunks = chunks;
    }
    chunks = nullptr;
    cleanups = nullptr;
    base = nullptr;
    fill = capacity = 0;
}

bool ObjectPool::owns(const void* p) const
{
    const char* c = static_cast<const char*>(p);
    if (base && c >= base && c < base + fill)
        return true;
    for (Chunk* k = chunks; k; k = k->next) {
        const char* data = reinterpret_cast<const char*>(k) + kHeader;
        if (k != chunks && c >= data && c < data + k->capacity)
            return true;
    }
    return false;
}

std::size_t ObjectPool::chunkCount() const
{
    std::size_t n = 0;
    for (Chunk* c = chunks; c; c = c->next)
        ++n;
    return n;
}

ObjectPool* kvax_detail::makeDefaultPool()
{
    if (!defaultPool)
        defaultPool = std::make_unique<ObjectPool>();
    current = defaultPool.get();
    return current;
}

ObjectPool* setCurrentPool(ObjectPool* pool)
{
    ObjectPool* previous = current;
    current = pool;
    return previous;
}

ObjectPool* currentPool() { return current; }

ObjectPool* PoolObject::poolOf(const void* self) { return current && current->owns(self) ? current : nullptr; }
