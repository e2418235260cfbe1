#include "core/base/intern.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "core/base/baselimits.h"
#include "core/base/hexception.h"

namespace {

inline uint64_t load64(const unsigned char* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Up to 8 bytes as one word, without reading past them.
inline uint64_t loadShort(const unsigned char* p, size_t n)
{
    if (n >= 4) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        return uint64_t(lo) | uint64_t(hi) << 32;
    }
    if (n == 0)
        return 0;
    return uint64_t(p[0]) | uint64_t(p[n / 2]) << 8 | uint64_t(p[n - 1]) << 16;
}

// Hash over all bytes of the text, a word at a time, so that names sharing long suffixes or prefixes
// still spread over the slots. The empty text hashes to 0 (slot 0).
inline uint64_t hashBytes(const unsigned char* p, size_t n)
{
    if (n == 0)
        return 0;
    constexpr uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xBF58476D1CE4E5B9ull;
    uint64_t h = k1 ^ (n * k2);
    if (n <= 8) {
        h ^= loadShort(p, n);
    } else {
        const unsigned char* last = p + n - 8;  // the last word may overlap the one before
        for (; p < last; p += 8)
            h = (h ^ load64(p)) * k2, h ^= h >> 29;
        h ^= load64(last);
    }
    h *= k1;
    h ^= h >> 32;
    h *= k2;
    h ^= h >> 29;
    return h;
}

// Equal texts of the same length, compared a word at a time.
inline bool sameBytes(const char* a, const unsigned char* b, size_t n)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    if (n <= 8)
        return loadShort(x, n) == loadShort(b, n);  // loadShort covers every byte of a short text
    for (size_t i = 0; i + 8 < n; i += 8)
        if (load64(x + i) != load64(b + i))
            return false;
    return load64(x + n - 8) == load64(b + n - 8);
}

// ASCII-only case folding: bytes from 0x80 up are never touched, whatever the locale.
constexpr unsigned char foldCase(unsigned char c, int caseMode)
{
    if (caseMode == 0 && c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    if (caseMode == 1 && c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A' + 'a');
    return c;
}

constexpr unsigned char foldSlash(unsigned char c, int slashMode)
{
    if (slashMode == 0x10 && c == '\\')
        return '/';
    if (slashMode == 0x20 && c == '/')
        return '\\';
    return c;
}

// Every byte's folded value under each case choice (upper, lower, kept) and separator choice (to "/",
// to "\\", kept): a folding look-up maps its bytes without a branch per byte.
struct FoldMaps {
    unsigned char map[3][3][256];
    constexpr FoldMaps() : map()
    {
        constexpr int caseModes[3] = {0, 1, 2};
        constexpr int slashModes[3] = {0x10, 0x20, 0};
        for (int c = 0; c < 3; ++c)
            for (int sl = 0; sl < 3; ++sl)
                for (int b = 0; b < 256; ++b)
                    map[c][sl][b] = foldSlash(foldCase(static_cast<unsigned char>(b), caseModes[c]), slashModes[sl]);
    }
};
constexpr FoldMaps kFoldMaps;

inline const unsigned char* foldMap(int mode)
{
    const int caseMode = mode & 0x0F;
    const int slashMode = mode & 0xF0;
    return kFoldMaps.map[caseMode < 2 ? caseMode : 2][slashMode == 0x10 ? 0 : slashMode == 0x20 ? 1 : 2];
}

// One place of the open-addressed index, 8 bytes: the entry's address in the low 48 bits and 16 further
// bits of its hash above them, so that probing past other entries never touches entry memory and the
// whole index stays small enough for the caches. 0: free.
using Slot = uint64_t;
constexpr int kAddressBits = 48;
constexpr uint64_t kAddressMask = (uint64_t(1) << kAddressBits) - 1;
static_assert(sizeof(void*) == 8, "slots hold 48-bit entry addresses");

// The 16 tag bits, from the part of the 64-bit hash that neither the entry's hash nor the slot number uses.
inline uint64_t slotTag(uint64_t h) { return h & ~kAddressMask; }

inline InternedString* slotEntry(Slot s) { return reinterpret_cast<InternedString*>(s & kAddressMask); }

// Slot arrays and pool arenas come in huge pages where the system has them: random probes over
// megabytes then need few TLB entries.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kCacheLine = 64;

// Zeroed memory; from `kHugePage` bytes up aligned to and advised for huge pages.
void* newMemory(size_t bytes)
{
    void* at = nullptr;
#ifdef __linux__
    if (bytes >= kHugePage) {
        at = std::aligned_alloc(kHugePage, (bytes + kHugePage - 1) & ~(kHugePage - 1));
        if (at)
            madvise(at, bytes, MADV_HUGEPAGE);
    }
#endif
    if (!at)
        at = std::aligned_alloc(kCacheLine, (bytes + kCacheLine - 1) & ~(kCacheLine - 1));
    if (!at)
        throw std::bad_alloc();
    std::memset(at, 0, bytes);
    return at;
}

Slot* newSlots(size_t count) { return static_cast<Slot*>(newMemory(count * sizeof(Slot))); }

struct Table {
    Slot* slots = nullptr;
    uint32_t mask = 0;
    long count = 0;
    long poolBlocks = 0;
    char* pool = nullptr;
    char* poolEnd = nullptr;
    char* arena = nullptr;  // pool blocks are carved from here, one after another
    char* arenaEnd = nullptr;
    void* memoryChain = nullptr;  // every arena and own block, newest first

    // Memory for the pool that stays reachable from the table: the slots hold entry addresses with tag
    // bits, which a leak checker does not take for pointers. The link takes the first cache line.
    char* chainedMemory(size_t bytes)
    {
        char* at = static_cast<char*>(newMemory(bytes + kCacheLine));
        std::memcpy(at, &memoryChain, sizeof memoryChain);
        memoryChain = at;
        return at + kCacheLine;
    }

    // A pool block on a cache-line boundary, from the current arena; a block too big for an arena gets
    // memory of its own.
    char* takeBlock(size_t size)
    {
        size = (size + kCacheLine - 1) & ~(kCacheLine - 1);
        if (size > kHugePage / 4)
            return chainedMemory(size);
        if (!arena || size_t(arenaEnd - arena) < size) {
            arena = chainedMemory(kHugePage - kCacheLine);
            arenaEnd = arena + (kHugePage - kCacheLine);
        }
        char* block = arena;
        arena += size;
        return block;
    }

    void init()
    {
        slots = newSlots(kInternInitialBuckets);
        mask = kInternInitialBuckets - 1;
    }

    // Linear probing from the home slot (the low bits of the hash) to the first free slot.
    static Slot* place(Slot* slots, uint32_t mask, uint32_t h)
    {
        for (uint32_t i = h & mask;; i = (i + 1) & mask)
            if (!slots[i])
                return &slots[i];
    }

    // Doubles the slot array; the entries keep their hash.
    void grow()
    {
        const uint32_t size = (mask + 1) * 2;
        Slot* fresh = newSlots(size);
        for (uint32_t i = 0; i <= mask; ++i)
            if (slots[i])
                *place(fresh, size - 1, slotEntry(slots[i])->hash) = slots[i];
        std::free(slots);
        slots = fresh;
        mask = size - 1;
    }

    // An entry and its text sit together in the pool, so that a look-up touches one place; one that fits
    // in a cache line does not straddle two. A block is replaced when it cannot hold the entry, the text
    // and its NUL; an exhausted block stays in use for what it holds. A block holds the entry that opens
    // it plus kInternPoolBlockExtra bytes, so a long text gets a block of its own size plus that much,
    // and the texts after it use the rest.
    InternedString* newEntry(const unsigned char* bytes, int length)
    {
        constexpr uintptr_t align = alignof(InternedString);
        const size_t need = sizeof(InternedString) + size_t(length) + 1;
        uintptr_t at = (reinterpret_cast<uintptr_t>(pool) + align - 1) & ~(align - 1);
        if (need <= kCacheLine && (at % kCacheLine) + need > kCacheLine)
            at = (at + kCacheLine - 1) & ~uintptr_t(kCacheLine - 1);
        if (!pool || at > reinterpret_cast<uintptr_t>(poolEnd) || reinterpret_cast<uintptr_t>(poolEnd) - at < need) {
            const size_t size = sizeof(InternedString) + size_t(length) + kInternPoolBlockExtra;
            char* block = takeBlock(size);
            at = reinterpret_cast<uintptr_t>(block);
            poolEnd = block + size;
            ++poolBlocks;
        }
        auto* e = new (reinterpret_cast<char*>(at)) InternedString;
        char* text = e->text;
        if (length)
            std::memcpy(text, bytes, size_t(length));
        text[length] = '\0';
        e->length = length;
        pool = text + length + 1;
        return e;
    }

    const InternedString* intern(const unsigned char* bytes, int length)
    {
        if (!slots) [[unlikely]]
            init();
        const uint64_t h = hashBytes(bytes, size_t(length));
        const uint64_t tag = slotTag(h);
        for (uint32_t i = uint32_t(h) & mask;; i = (i + 1) & mask) {
            const Slot s = slots[i];
            if (!s)
                break;
            if ((s & ~kAddressMask) == tag) {
                InternedString* e = slotEntry(s);
                if (e->length == length && sameBytes(e->text, bytes, size_t(length)))
                    return e;
            }
        }
        return insert(bytes, length, h);
    }

    // Keeps at most seven eighths of the slots in use: the index stays small enough for the caches,
    // and a probe still ends within a few cache lines.
    [[gnu::noinline]] const InternedString* insert(const unsigned char* bytes, int length, uint64_t h)
    {
        InternedString* e = newEntry(bytes, length);
        const auto address = reinterpret_cast<uintptr_t>(e);
        if (address & ~kAddressMask)
            throw HException("internString: entry address does not fit in 48 bits");
        e->hash = uint32_t(h);
        if (count + 1 > (long(mask) + 1) / 8 * 7)
            grow();
        *place(slots, mask, uint32_t(h)) = slotTag(h) | address;
        ++count;
        return e;
    }
};

constinit Table table;

}  // namespace

namespace {

// Out of the look-up path: the exact look-up then needs no stack frame of its own.
[[gnu::noinline, gnu::cold]] void checkArguments(const char* text, int length)
{
    if (length < 0)
        throw HException("internString: negative length " + std::to_string(length));
    if (length > 0 && !text)
        throw HException("internString: no text");
}

// Interns through a working copy of the bytes, folded: first the case, then the separators.
[[gnu::noinline]] const InternedString* internFolded(const unsigned char* bytes, int length, int mode)
{
    const unsigned char* map = foldMap(mode);
    unsigned char stackCopy[kInternStackCopy];
    std::unique_ptr<unsigned char[]> heapCopy;
    unsigned char* copy = stackCopy;
    if (length > kInternStackCopy) {
        heapCopy.reset(new unsigned char[size_t(length)]);
        copy = heapCopy.get();
    }
    for (int i = 0; i < length; ++i)
        copy[i] = map[bytes[i]];
    return table.intern(copy, length);
}

}  // namespace

const InternedString* internString(const char* text, int length, int mode)
{
    if (length <= 0 || !text) [[unlikely]]
        checkArguments(text, length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (mode == kInternExact || length == 0) [[likely]]
        return table.intern(bytes, length);
    return internFolded(bytes, length, mode);
}

const InternedString* internString(const char* text, int mode)
{
    return internString(text, text ? int(std::strlen(text)) : 0, mode);
}

const InternedString* internString(const std::string& text, int mode)
{
    return internString(text.c_str(), int(std::strlen(text.c_str())), mode);
}

const InternedString* internString(int value)
{
    // Built backwards from the magnitude taken as unsigned, so the most negative value works too.
    char buffer[12];
    char* p = buffer + sizeof buffer;
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    return internString(p, int(buffer + sizeof buffer - p), kInternExact);
}

std::ostream& operator<<(std::ostream& out, const InternedString& entry) { return out << entry.text; }

InternStats internStats()
{
    InternStats s;
    s.entries = table.count;
    s.buckets = table.slots ? long(table.mask) + 1 : 0;
    s.poolBlocks = table.poolBlocks;
    s.poolBytesLeft = table.poolEnd - table.pool;
    // The longest probe: slots walked from an entry's home slot to the entry, itself included.
    for (long i = 0; i < s.buckets; ++i) {
        if (const InternedString* e = slotEntry(table.slots[i])) {
            const long probe = ((i - long(e->hash & table.mask)) & long(table.mask)) + 1;
            if (probe > s.longestChain)
                s.longestChain = probe;
        }
    }
    return s;
}

long internBucketOf(const InternedString* entry) { return long(entry->hash & table.mask); }
