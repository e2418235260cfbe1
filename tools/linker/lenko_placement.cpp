// Section placement: the -T groups, address resolution with jump relaxation, and the checks of the
// finished placement.
#include <cctype>
#include <cstdio>
#include <ostream>

#include "cmdline/tooldiagnostics.h"
#include "tools/linker/hlinker.h"
#include "tools/linker/lenko_limits.h"

namespace {

// Reads a hexadecimal number as "%x" does: blanks, an optional sign, an optional 0x, then digits up
// to the first other character. False when no digit is there.
bool readHex(const std::string& text, uint32_t& value)
{
    size_t i = 0;
    while (i < text.size() && std::isspace((unsigned char)text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        std::isxdigit((unsigned char)text[i + 2]))
        i += 2;
    uint32_t v = 0;
    size_t first = i;
    while (i < text.size() && std::isxdigit((unsigned char)text[i])) {
        char c = (char)std::tolower((unsigned char)text[i++]);
        v = v * 16 + (uint32_t)(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    if (i == first)
        return false;
    value = negative ? 0u - v : v;
    return true;
}

std::string hexText(uint64_t v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llx", (unsigned long long)v);
    return buf;
}

}  // namespace

std::vector<std::string> splitSectionList(const std::string& list)
{
    std::vector<std::string> names;
    size_t from = 0;
    while (from <= list.size()) {
        size_t comma = list.find(',', from);
        std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (!name.empty())
            names.push_back(name);
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return names;
}

void HLinker::addPlacementGroup(const std::string& text)
{
    PlacementGroup group;
    size_t eq = text.find('=');
    std::string list = eq == std::string::npos ? text : text.substr(0, eq);
    if (eq == std::string::npos) {
        error() << "bad start address specified in " << text << '\n';
    } else {
        std::string address = text.substr(eq + 1);
        size_t dash = address.find('-');
        std::string start = dash == std::string::npos ? address : address.substr(0, dash);
        if (!readHex(start, group.start))
            error() << "bad start address specified in " << list << '\n';
        if (dash != std::string::npos && !readHex(address.substr(dash + 1), group.end))
            error() << "bad end specified in " << list << '\n';
    }
    for (const std::string& name : splitSectionList(list)) {
        if (assignedSections.count(name)) {
            error() << "section " << name << " allocated to more than one group\n";
        } else {
            assignedSections.insert(name);
            group.sections.push_back(name);
        }
    }
    placementGroups.push_back(group);
}

int64_t HLinker::sectionEnd(KVAXName name)
{
    SectionInfo info = sectionTable.get(name);
    int64_t end = info.start;
    KVAXSection* section = findOutputSection(name);
    if (!section)
        return end;
    auto known = layoutEnds.find(section);
    if (known != layoutEnds.end())
        return known->second > end ? known->second : end;
    // Not laid out by this linker: the items' own addresses (those never laid out are left out).
    for (KVAXFragment* fragment : section->fragments)
        for (KVAXInsn* item : fragment->items) {
            if (item->address == -1)
                continue;
            int64_t last = (int64_t)(uint32_t)item->address + item->size();
            if (last > end)
                end = last;
        }
    return end;
}

void HLinker::layoutSection(KVAXSection* section, bool relax, bool useRelaxedSize)
{
    sectionLookupHook = [](KVAXName n) { return currentLinker ? currentLinker->findOutputSection(n) : nullptr; };
    KVAXName name = section->name();
    SectionInfo info = sectionTable.get(name);
    if (!info.placed) {
        warning() << "section " << kvaxText(name) << " has not been placed; defaulting to zero\n";
        info.placed = true;
        sectionTable.set(name, info);
    }
    const int64_t start = info.start;
    int64_t running = start;
    int64_t end = start;
    const bool origins = !originItems.empty();
    for (KVAXFragment* fragment : section->fragments)
        for (KVAXInsn* item : fragment->items) {
            if (origins && originItems.count(item))
                item->setAddress((int32_t)(uint32_t)(start + static_cast<KVAXOriginInsn*>(item)->origin));
            else
                item->setAddress((int32_t)(uint32_t)running);
            running = (int64_t)(uint32_t)item->address + (useRelaxedSize ? item->relaxedSize() : item->size());
            if (running > end)
                end = running;
        }
    section->extentComputed = false;
    if (relax) {
        // Sizes may change here, and the end with them: taken again over the relaxed items.
        bool changed = false;
        end = start;
        for (KVAXFragment* fragment : section->fragments)
            for (KVAXInsn* item : fragment->items) {
                if (item->relax())
                    changed = true;
                int64_t last = (int64_t)(uint32_t)item->address + item->size();
                if (last > end)
                    end = last;
            }
        if (changed) {
            addressesChanged = true;
            movingSections.push_back(name);
        }
    }
    layoutEnds[section] = end;
}

void HLinker::resolveAddresses(bool relax)
{
    beforeResolution();
    long objects = 0;
    for (const auto& [name, section] : outputModule->sections) {
        ++objects;
        for (KVAXFragment* fragment : section->fragments)
            objects += (long)fragment->items.size();
    }
    const long cap = LenkoLimits::kResolutionPassBase + LenkoLimits::kResolutionPassesPerObject * objects;
    for (long pass = 1;; ++pass) {
        progress("Run address resolution...");
        addressesChanged = false;
        movingSections.clear();
        beforePass();
        for (const PlacementGroup& group : placementGroups) {
            int64_t running = group.start;
            for (const std::string& text : group.sections) {
                KVAXName name = kvaxName(text);
                if (!findOutputSection(name))
                    continue;
                SectionInfo info = sectionTable.get(name);
                if ((int64_t)info.start != running) {
                    addressesChanged = true;
                    movingSections.push_back(name);
                }
                info.start = (uint32_t)running;
                info.placed = true;
                sectionTable.set(name, info);
                running = (uint32_t)sectionEnd(name);
            }
        }
        for (const auto& [name, section] : outputModule->sections)
            layoutSection(section, relax, false);
        if (afterPass())
            addressesChanged = true;
        if (!relax || !addressesChanged)
            break;
        if (pass >= cap) {
            std::string names;
            int listed = 0;
            KVAXNameSet seen;
            for (KVAXName n : movingSections) {
                if (seen.contains(n))
                    continue;
                seen.insert(n);
                if (listed++ == LenkoLimits::kMaxSectionsNamed) {
                    names += ", ...";
                    break;
                }
                names += (names.empty() ? "" : ", ") + kvaxText(n);
            }
            fatalEnd("internal error: address resolution does not settle after " + std::to_string(pass) +
                     " passes; still moving: " + (names.empty() ? std::string("(target pass)") : names));
        }
    }
    afterResolution();
}

void HLinker::placeGroups()
{
    for (const PlacementGroup& group : placementGroups)
        for (const std::string& text : group.sections) {
            KVAXSection* section = findOutputSection(kvaxName(text));
            if (!section)
                continue;
            section->computeExtent();
            if (section->highest == -1 || (uint32_t)section->highest <= group.end)
                continue;
            if (std::ostream* out = checkedWarning())
                *out << text << " overflows group--data ends at 0x" << hexText((uint32_t)section->highest)
                     << " and group ends at 0x" << hexText(group.end) << '\n';
        }

    // The range of a section that has its begin and end symbols and holds at least one byte.
    struct Range {
        KVAXSection* section;
        uint32_t start, end;
        bool valid;
    };
    std::vector<Range> ranges;
    for (const auto& [name, section] : outputModule->sections) {
        SectionInfo info = sectionTable.get(name);
        Range r{section, 0, 0, false};
        if (info.beginSymbol && info.endSymbol) {
            KVAXValue b = info.beginSymbol->value(), e = info.endSymbol->value();
            // A section without bytes occupies nothing, so it cannot overlap anything.
            if (!b.invalid && !e.invalid && (uint32_t)e.value != (uint32_t)b.value) {
                r.start = (uint32_t)b.value;
                r.end = (uint32_t)e.value - 1;
                r.valid = true;
            }
        }
        ranges.push_back(r);
    }
    for (size_t a = 0; a < ranges.size(); ++a)
        for (size_t b = a + 1; b < ranges.size(); ++b) {
            const Range& A = ranges[a];
            const Range& B = ranges[b];
            if (!A.valid || !B.valid)
                continue;
            if (!rangesOverlap(B.section->flags & KVAXSectionFlags::KindMask,
                               A.section->flags & KVAXSectionFlags::KindMask, A.start, A.end, B.start, B.end))
                continue;
            if (std::ostream* out = checkedWarning())
                *out << kvaxText(A.section->name()) << " and " << kvaxText(B.section->name()) << " overlap\n";
        }
}
