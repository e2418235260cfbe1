#include "core/base/intern.h"

#include <cstring>
#include <memory>
#include <ostream>

#include "core/base/baselimits.h"
#include "core/base/hexception.h"

namespace {

// Hash over all bytes of the text, a word at a time. Names that share long suffixes or prefixes
// still spread over the buckets. The empty text hashes to 0 (bucket 0).
inline uint32_t hashBytes(const unsigned char* p, size_t n)
{
    if (n == 0)
        return 0;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        p += 8;
        n -= 8;
    }
    if (n) {
        uint64_t w = 0;
        for (size_t i = 0; i < n; ++i)
            w |= uint64_t(p[i]) << (8 * i);
        h = (h ^ w) * 0x94D049BB133111EBull;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return uint32_t(h);
}

// ASCII-only case folding: bytes from 0x80 up are never touched, whatever the locale.
inline unsigned char foldCase(unsigned char c, int caseMode)
{
    if (caseMode == 0 && c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    if (caseMode == 1 && c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A' + 'a');
    return c;
}

inline unsigned char foldSlash(unsigned char c, int slashMode)
{
    if (slashMode == 0x10 && c == '\\')
        return '/';
    if (slashMode == 0x20 && c == '/')
        return '\\';
    return c;
}

constexpr int kEntriesPerChunk = 1024;

struct Table {
    InternedString** buckets = nullptr;
    uint32_t mask = 0;
    long count = 0;
    long poolBlocks = 0;
    char* pool = nullptr;
    char* poolEnd = nullptr;
    InternedString* freeEntries = nullptr;
    InternedString* freeEntriesEnd = nullptr;

    void init()
    {
        buckets = new InternedString*[kInternInitialBuckets]();
        mask = kInternInitialBuckets - 1;
    }

    // Doubles the bucket array; entries keep their hash, so only the links move.
    void grow()
    {
        const uint32_t size = (mask + 1) * 2;
        auto** fresh = new InternedString*[size]();
        for (uint32_t i = 0; i <= mask; ++i) {
            for (InternedString* e = buckets[i]; e;) {
                InternedString* next = e->next;
                InternedString*& head = fresh[e->hash & (size - 1)];
                e->next = head;
                head = e;
                e = next;
            }
        }
        delete[] buckets;
        buckets = fresh;
        mask = size - 1;
    }

    const char* copyText(const unsigned char* bytes, int length)
    {
        // A block is replaced when it cannot hold the text and its NUL with room to spare; an
        // exhausted block stays in use for the texts it holds.
        if (poolEnd - pool <= long(length) + 1) {
            const size_t size = size_t(length) + kInternPoolBlockExtra;
            pool = new char[size];
            poolEnd = pool + size;
            ++poolBlocks;
        }
        char* text = pool;
        if (length)
            std::memcpy(text, bytes, size_t(length));
        text[length] = '\0';
        pool += length + 1;
        return text;
    }

    InternedString* newEntry()
    {
        if (freeEntries == freeEntriesEnd) {
            freeEntries = new InternedString[kEntriesPerChunk];
            freeEntriesEnd = freeEntries + kEntriesPerChunk;
        }
        return freeEntries++;
    }

    const InternedString* intern(const unsigned char* bytes, int length)
    {
        if (!buckets)
            init();
        const uint32_t h = hashBytes(bytes, size_t(length));
        InternedString** head = &buckets[h & mask];
        for (InternedString* e = *head; e; e = e->next) {
            if (e->hash == h && e->length == length
                && (length == 0 || std::memcmp(e->text, bytes, size_t(length)) == 0))
                return e;
        }
        InternedString* e = newEntry();
        e->hash = h;
        e->text = copyText(bytes, length);
        e->length = length;
        if (count >= long(mask) + 1) {
            grow();
            head = &buckets[h & mask];
        }
        e->next = *head;
        *head = e;
        ++count;
        return e;
    }
};

constinit Table table;

} // namespace

const InternedString* internString(const char* text, int length, int mode)
{
    if (length < 0)
        throw HException("internString: negative length " + std::to_string(length));
    if (length > 0 && !text)
        throw HException("internString: no text");
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (mode == kInternExact || length == 0)
        return table.intern(bytes, length);

    // Working copy of the bytes to intern, folded: first the case, then the separators.
    const int caseMode = mode & 0x0F;
    const int slashMode = mode & 0xF0;
    unsigned char stackCopy[kInternStackCopy];
    std::unique_ptr<unsigned char[]> heapCopy;
    unsigned char* copy = stackCopy;
    if (length > kInternStackCopy) {
        heapCopy.reset(new unsigned char[size_t(length)]);
        copy = heapCopy.get();
    }
    for (int i = 0; i < length; ++i)
        copy[i] = foldSlash(foldCase(bytes[i], caseMode), slashMode);
    return table.intern(copy, length);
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

std::ostream& operator<<(std::ostream& out, const InternedString& entry)
{
    return out << entry.text;
}

InternStats internStats()
{
    InternStats s;
    s.entries = table.count;
    s.buckets = table.buckets ? long(table.mask) + 1 : 0;
    s.poolBlocks = table.poolBlocks;
    s.poolBytesLeft = table.poolEnd - table.pool;
    for (long i = 0; i < s.buckets; ++i) {
        long n = 0;
        for (const InternedString* e = table.buckets[i]; e; e = e->next)
            ++n;
        if (n > s.longestChain)
            s.longestChain = n;
    }
    return s;
}

long internBucketOf(const InternedString* entry)
{
    return long(entry->hash & table.mask);
}
