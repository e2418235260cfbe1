// The linkage map: every reachable symbol with a value, sorted by name and by value.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "core/base/outputfile.h"
#include "tools/linker/hlinker.h"

namespace {

// The text padded with blanks to the width, at p; returns the end.
char* padded(char* p, KVAXName text, size_t width)
{
    size_t n = text ? (size_t)text->length : 0;
    if (n)
        std::memcpy(p, text->text, n);
    p += n;
    if (n < width) {
        std::memset(p, ' ', width - n);
        p += width - n;
    }
    return p;
}

// What a map line shows of a symbol's value.
struct MapEntry {
    KVAXSymbol* symbol;
    KVAXSection* section;
    int64_t value;
    bool patchable;
    bool patched;
};

bool listed(KVAXSymbol* s, MapEntry& e)
{
    if (!s->marked)
        return false;
    KVAXValue v = s->value();
    if (v.invalid)
        return false;
    e = {s, v.section, v.value, v.patchable, v.patched};
    return true;
}

std::string_view nameView(KVAXSymbol* s)
{
    KVAXName n = s->name();
    return n ? std::string_view(n->text, (size_t)n->length) : std::string_view();
}

// One map line: value, section and name in their columns, then the patch marks.
void mapLine(std::string& out, const MapEntry& v)
{
    static const char digits[] = "0123456789abcdef";
    static const char patchable[] = " (patchable)";
    static const char patched[] = " (patched)";
    KVAXName section = v.section ? v.section->name() : nullptr;
    KVAXName name = v.symbol->name();
    const size_t sectionLength = section ? (size_t)section->length : 0;
    const size_t nameLength = name ? (size_t)name->length : 0;
    // The line is made in place at the end of the text: its longest form is reserved first.
    const size_t most = 9 + std::max<size_t>(sectionLength, 10) + 1 + std::max<size_t>(nameLength, 20) +
                        sizeof patchable + sizeof patched + 1;
    const size_t from = out.size();
    out.resize(from + most);
    char* p = out.data() + from;
    // As "%8x ": lower-case hex right-aligned in eight columns (a 32-bit value never needs more).
    uint32_t x = (uint32_t)v.value;
    int i = 8;
    do {
        p[--i] = digits[x & 0xF];
        x >>= 4;
    } while (x != 0);
    while (i > 0)
        p[--i] = ' ';
    p[8] = ' ';
    p = padded(p + 9, section, 10);
    *p++ = ' ';
    p = padded(p, name, 20);
    if (v.patchable) {
        std::memcpy(p, patchable, sizeof patchable - 1);
        p += sizeof patchable - 1;
    }
    if (v.patched) {
        std::memcpy(p, patched, sizeof patched - 1);
        p += sizeof patched - 1;
    }
    *p++ = '\n';
    out.resize((size_t)(p - out.data()));
}

}  // namespace

void HLinker::printMapSymbols(std::ostream& out, const std::vector<KVAXSymbol*>& symbols)
{
    std::string text;
    for (KVAXSymbol* s : symbols) {
        MapEntry e;
        if (listed(s, e))
            mapLine(text, e);
    }
    out << text;
}

void HLinker::makeMap()
{
    // The listed symbols with their values, taken once.
    std::vector<MapEntry> entries;
    entries.reserve(globalSymbols.size());
    for (const auto& [name, symbol] : globalSymbols) {
        MapEntry e;
        if (listed(symbol, e))
            entries.push_back(e);
    }
    // Sorted as small keys that point at the entries, not the entries themselves; the same
    // comparisons on the same order give the same permutation, ties included. The first eight bytes
    // of the name, most significant first and padded with zeros, decide most comparisons by name in
    // one step; equal prefixes fall back to the whole names, so the order is that of the names.
    struct Key {
        uint64_t prefix;
        std::string_view name;
        int64_t value;
        size_t entry;
    };
    auto prefixOf = [](std::string_view name) {
        uint64_t p = 0;
        for (size_t i = 0; i < 8; ++i)
            p = (p << 8) | (i < name.size() ? (uint8_t)name[i] : 0u);
        return p;
    };
    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string_view name = nameView(entries[i].symbol);
        keys.push_back({prefixOf(name), name, entries[i].value, i});
    }
    // Both lists, one after the other, into the map's text.
    std::string& text = mapText;
    text.clear();
    // Room for both lists of lines of the usual width, so that the text is not copied as it grows.
    text.reserve(64 + keys.size() * 2 * 48);
    text += "\nSYMBOLS BY NAME\n\n";
    std::sort(keys.begin(), keys.end(),
              [](const Key& a, const Key& b) { return a.prefix != b.prefix ? a.prefix < b.prefix : a.name < b.name; });
    for (const Key& k : keys)
        mapLine(text, entries[k.entry]);
    text += "\n\nSYMBOLS BY VALUE\n\n";
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.value < b.value; });
    for (const Key& k : keys)
        mapLine(text, entries[k.entry]);
    mapMade = true;
}

void HLinker::writeMap()
{
    if (mapFileName.empty()) {
        std::cout << mapText << std::flush;
        return;
    }
    // The map is written whole or not at all; failing to write it does not fail the link.
    std::ostream& err = diagnostics().stream;
    try {
        OutputFile out(mapFileName);
        out.write(mapText.data(), mapText.size());
        out.commit();
    } catch (const OutputFileError& e) {
        if (e.kind == OutputFileError::CantOpen || e.kind == OutputFileError::Refused)
            err << "Can't open " << mapFileName << " for writing" << (e.reason.empty() ? "" : ": " + e.reason) << '\n';
        else
            err << e.message << '\n';
    }
}
