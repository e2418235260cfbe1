// The linkage map: every reachable symbol with a value, sorted by name and by value.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string_view>

#include "cmdline/tooldiagnostics.h"
#include "core/base/hexception.h"
#include "objformat/loadfile/outputfile.h"
#include "tools/linker/lenko/hlinker.h"

namespace {

void padded(std::ostream& out, const std::string& text, size_t width)
{
    out << text;
    for (size_t n = text.size(); n < width; ++n)
        out << ' ';
}

bool listed(KVAXSymbol* s, KVAXValue& v)
{
    if (!s->marked)
        return false;
    v = s->value();
    return !v.invalid;
}

std::string_view nameView(KVAXSymbol* s)
{
    KVAXName n = s->name();
    return n ? std::string_view(n->text, (size_t)n->length) : std::string_view();
}

}  // namespace

void HLinker::printMapSymbols(std::ostream& out, const std::vector<KVAXSymbol*>& symbols)
{
    for (KVAXSymbol* s : symbols) {
        KVAXValue v;
        if (!listed(s, v))
            continue;
        char value[16];
        std::snprintf(value, sizeof value, "%8x", (unsigned)(uint32_t)v.value);
        out << value << ' ';
        padded(out, v.section ? kvaxText(v.section->name()) : std::string(), 10);
        out << ' ';
        padded(out, kvaxText(s->name()), 20);
        if (v.patchable)
            out << " (patchable)";
        if (v.patched)
            out << " (patched)";
        out << '\n';
    }
}

void HLinker::writeMap()
{
    std::vector<KVAXSymbol*> symbols;
    symbols.reserve(globalSymbols.size());
    for (const auto& [name, symbol] : globalSymbols)
        symbols.push_back(symbol);

    std::ostringstream text;
    text << "\nSYMBOLS BY NAME\n\n";
    std::sort(symbols.begin(), symbols.end(),
              [](KVAXSymbol* a, KVAXSymbol* b) { return nameView(a) < nameView(b); });
    printMapSymbols(text, symbols);
    text << "\n\nSYMBOLS BY VALUE\n\n";
    // Values are taken once, so that sorting does not evaluate every symbol again and again.
    std::vector<std::pair<int64_t, KVAXSymbol*>> byValue;
    byValue.reserve(symbols.size());
    for (KVAXSymbol* s : symbols) {
        KVAXValue v;
        if (listed(s, v))
            byValue.emplace_back(v.value, s);
    }
    std::sort(byValue.begin(), byValue.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    symbols.clear();
    for (const auto& entry : byValue)
        symbols.push_back(entry.second);
    printMapSymbols(text, symbols);

    if (mapFileName.empty()) {
        std::cout << text.str() << std::flush;
        return;
    }
    // The map is written whole or not at all; failing to write it does not fail the link.
    std::ostream& err = diagnostics().stream;
    try {
        OutputFile out(mapFileName);
        const std::string s = text.str();
        out.write(s.data(), s.size());
        out.commit();
    } catch (const HException& e) {
        if (e.message.compare(0, 11, "can't open ") == 0)
            err << "Can't open " << mapFileName << " for writing\n";
        else
            err << e.message << '\n';
    }
}
