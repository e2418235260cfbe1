#pragma once
// The process-wide string intern table: one entry per distinct text, kept for the whole run, so that
// names are compared by the address of their entry. Unlocked: every program uses it from one thread.
#include <cstdint>
#include <iosfwd>
#include <string>

// One interned text. Made by the table, never changed or freed; compare entries by address.
// The text is stored in the entry itself, right after its hash and length, so a look-up that finds
// an entry touches one place, and small entries keep more of the names in use in the caches. The
// table finds entries through its open-addressed index, so entries carry no chain link.
struct InternedString {
    uint32_t hash;   // full hash of the text; the home slot is its low bits
    int32_t length;  // bytes of the text without the NUL
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
    // The table's own copy, NUL-terminated, stable for the whole run; reads as a `const char*`.
    char text[];
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

    InternedString() = default;
    InternedString(const InternedString&) = delete;
    InternedString& operator=(const InternedString&) = delete;
};

// Fold modes. The low four bits give the letter case, the next four the separators. The value
// kInternExact (2) alone takes the text byte for byte without a working copy.
//
// Which mode is for what:
//  - kInternExact: identifiers, symbols, strings, keywords, type and field names: the usual mode.
//  - kInternFileName: file names. Linux file names are case-sensitive, so the case is kept; only
//    "\" becomes "/" so that names written on Windows meet the same entry.
//  - kInternUpper / kInternLower (optionally with a separator bit): names that are NOT file names
//    and are case-insensitive by definition (mnemonics, directives, option names). Never use a
//    lower-casing mode for a file name.
enum InternMode : int {
    kInternUpper = 0x00,
    kInternLower = 0x01,
    kInternExact = 0x02,
    kInternKeepCase = 0x02,     // case bits "unchanged"; combined with a separator bit below
    kInternToSlash = 0x10,      // every "\" becomes "/"
    kInternToBackslash = 0x20,  // every "/" becomes "\"
    kInternFileName = kInternKeepCase | kInternToSlash,
};

// The entry for the first `length` bytes of `text` folded by `mode`. Only those bytes are read, so
// `text` need not be NUL-terminated. A negative length is a caller error (HException).
const InternedString* internString(const char* text, int length, int mode);
// The same for the bytes of `text` before its NUL.
const InternedString* internString(const char* text, int mode);
// The characters of `text` up to its first NUL (not its size).
const InternedString* internString(const std::string& text, int mode);
// The decimal text of `value` ("-" first when negative), interned exactly.
const InternedString* internString(int value);

// Writes the entry's text.
std::ostream& operator<<(std::ostream& out, const InternedString& entry);

// Figures of the table, for tests and the benchmark.
struct InternStats {
    long entries = 0;
    long buckets = 0;       // slots of the index, at most seven eighths of them in use
    long longestChain = 0;  // the longest probe from an entry's home slot to it, in slots
    long poolBlocks = 0;
    long poolBytesLeft = 0;  // free bytes in the current pool block
};
InternStats internStats();
// The home slot of an entry (where its look-up starts), under the table's current size.
long internBucketOf(const InternedString* entry);

// The input of the target I/O server's formatted-input engine: characters from a NUL-terminated
// string or from a callback. The engine may extend it with fields of its own after these.
struct CharSource {
    using ReadFn = int (*)(CharSource* source);

    unsigned char fromString = 1;
    union {
        const char* cursor;  // with fromString: the position in the string
        ReadFn read;         // otherwise: returns the next character (0..255) or -1
    };

    static CharSource ofString(const char* text)
    {
        CharSource s;
        s.fromString = 1;
        s.cursor = text;
        return s;
    }
    static CharSource ofCallback(ReadFn fn)
    {
        CharSource s;
        s.fromString = 0;
        s.read = fn;
        return s;
    }

    CharSource() : cursor(nullptr) {}

    // The next character as 0..255, or -1 at the end; the string form stays on its NUL.
    int next()
    {
        if (!fromString)
            return read ? read(this) : -1;
        if (!cursor || *cursor == '\0')
            return -1;
        return static_cast<unsigned char>(*cursor++);
    }
};
