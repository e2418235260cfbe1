#pragma once
// The object pool: every model object is bump-allocated from the current pool and released only with
// its pool. Objects that hold heap containers register their destructor with the pool, so that
// releasing the pool also frees what they hold.
#include <cstddef>
#include <cstdint>

class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool();

    // n bytes, 8-aligned; never null (exhaustion is std::bad_alloc).
    void* allocate(std::size_t n)
    {
        std::size_t rounded = (n + 7) & ~(std::size_t)7;
        if (chunks && capacity - fill >= rounded && rounded >= n) {
            void* p = base + fill;
            fill += rounded;
            return p;
        }
        return newChunk(n);
    }
    // Runs the registered destructors (newest first), frees every chunk; the pool is empty and reusable.
    void clear();
    // Leaves everything allocated and empties the pool without running destructors or freeing: for a
    // program about to exit, where the system takes the memory back faster. The chunks stay reachable
    // from a process-wide list, so leak checkers do not report them.
    void abandon();
    // Calls destroy(object) when the pool is cleared; the record itself lives in the pool.
    void addCleanup(void (*destroy)(void*), void* object);

    // True when p lies in one of the pool's chunks (the newest are searched first).
    bool owns(const void* p) const;

    // Figures for tests and the benchmark.
    std::size_t chunkCount() const;
    std::size_t currentCapacity() const { return capacity; }
    std::size_t currentFill() const { return fill; }

private:
    struct Chunk {
        Chunk* next;
        std::size_t capacity;
    };
    struct Cleanup {
        void (*destroy)(void*);
        void* object;
        Cleanup* next;
    };
    void* newChunk(std::size_t n);

    Chunk* chunks = nullptr;   // most recent first; the data follows the header
    std::size_t fill = 0;      // bytes used in the current chunk
    std::size_t capacity = 0;  // bytes of the current chunk
    char* base = nullptr;      // data of the current chunk
    Cleanup* cleanups = nullptr;
};

namespace kvax_detail {
extern ObjectPool* currentPool;
ObjectPool* makeDefaultPool();
}  // namespace kvax_detail

// Allocates from the current pool, making an empty pool current first when there is none.
inline void* poolAllocate(std::size_t size)
{
    ObjectPool* pool = kvax_detail::currentPool;
    if (!pool)
        pool = kvax_detail::makeDefaultPool();
    return pool->allocate(size);
}
// Makes `pool` current (may be null) and returns the previous one.
ObjectPool* setCurrentPool(ObjectPool* pool);
ObjectPool* currentPool();

// Makes a pool current for a scope and restores the one before, also when the scope throws.
class CurrentPool {
public:
    explicit CurrentPool(ObjectPool* pool) : previous(setCurrentPool(pool)) {}
    ~CurrentPool() { setCurrentPool(previous); }
    CurrentPool(const CurrentPool&) = delete;
    CurrentPool& operator=(const CurrentPool&) = delete;

private:
    ObjectPool* previous;
};

// The allocation base of the model: `new` takes pool memory, `delete` releases nothing.
class PoolObject {
public:
    static void* operator new(std::size_t size) { return poolAllocate(size); }
    static void operator delete(void*) {}
    static void* operator new(std::size_t, void* where) { return where; }
    static void operator delete(void*, void*) {}

protected:
    // The current pool when `self` lives in it (and not on the stack or inside another object).
    static ObjectPool* poolOf(const void* self);
};
