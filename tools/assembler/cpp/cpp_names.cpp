// The name table (control words, built-in names, macros), its quick filter and the hide sets.
#include <algorithm>

#include "tools/assembler/cpp/cpp_internal.h"

namespace azmo::cpp {

namespace {

unsigned chainOf(std::string_view name)
{
    unsigned sum = 0;
    for (unsigned char c : name)
        sum += c;
    return sum % kNameChains;
}

struct Predefined {
    const char* name;
    int control;
    unsigned flags;
};

constexpr Predefined kPredefined[] = {
    {"if", kIf, kFlagControl},
    {"ifdef", kIfdef, kFlagControl},
    {"ifndef", kIfndef, kFlagControl},
    {"elif", kElif, kFlagControl},
    {"else", kElse, kFlagControl},
    {"endif", kEndif, kFlagControl},
    {"include", kInclude, kFlagControl},
    {"define", kDefine, kFlagControl},
    {"undef", kUndef, kFlagControl},
    {"line", kLine, kFlagControl},
    {"error", kError, kFlagControl},
    {"warning", kWarning, kFlagControl},
    {"remark", kRemark, kFlagControl},
    {"pragma", kPragma, kFlagControl},
    {"eval", kEval, kFlagControl},
    {"defined", kDefined, kFlagMacro | kFlagProtected},
    {"__LINE__", kLineMacro, kFlagBuiltin | kFlagProtected},
    {"__FILE__", kFileMacro, kFlagBuiltin | kFlagProtected},
    {"__DATE__", kDateMacro, kFlagBuiltin | kFlagProtected},
    {"__TIME__", kTimeMacro, kFlagBuiltin | kFlagProtected},
};

}  // namespace

CppState::CppState(CppSink& sink, CppFileReader reader) : sink(sink), reader(std::move(reader))
{
    hideSets.emplace_back();  // index 0: the empty set
    hideIndex[{}] = 0;
    for (const auto& p : kPredefined) {
        NameEntry* e = enter(p.name);
        e->control = p.control;
        e->flags = p.flags;
    }
}

NameEntry* CppState::lookup(std::string_view name) const
{
    for (NameEntry* e = chains[chainOf(name)]; e; e = e->next)
        if (e->name == name)
            return e;
    return nullptr;
}

NameEntry* CppState::enter(std::string_view name)
{
    if (NameEntry* e = lookup(name))
        return e;
    NameEntry& e = entries.emplace_back();
    e.name.assign(name);
    const unsigned chain = chainOf(name);
    e.next = chains[chain];
    chains[chain] = &e;
    filter[static_cast<unsigned char>(name[0]) & 63] |= 1u << (name.size() > 1 ? name[1] & 31 : 0);
    return &e;
}

bool CppState::passesFilter(std::string_view name) const
{
    return filter[static_cast<unsigned char>(name[0]) & 63] & (1u << (name.size() > 1 ? name[1] & 31 : 0));
}

std::uint32_t CppState::hideOf(const NameEntry* name)
{
    if (name->selfHide)
        return name->selfHide;
    std::vector<const NameEntry*> one{name};
    auto [it, added] = hideIndex.try_emplace(one, static_cast<std::uint32_t>(hideSets.size()));
    if (added)
        hideSets.push_back(std::move(one));
    return const_cast<NameEntry*>(name)->selfHide = it->second;
}

std::uint32_t CppState::hideUnion(std::uint32_t a, std::uint32_t b)
{
    if (a == b || b == 0)
        return a;
    if (a == 0)
        return b;
    const std::uint64_t key = (std::uint64_t{a} << 32) | b;
    if (auto it = unionCache.find(key); it != unionCache.end())
        return it->second;
    std::vector<const NameEntry*> u;
    const auto& sa = hideSets[a];
    const auto& sb = hideSets[b];
    std::set_union(sa.begin(), sa.end(), sb.begin(), sb.end(), std::back_inserter(u));
    std::uint32_t result = a;  // a union that would grow too big keeps the set it started from
    if (u.size() <= static_cast<std::size_t>(kMaxHideSetNames)) {
        auto [it, added] = hideIndex.try_emplace(u, static_cast<std::uint32_t>(hideSets.size()));
        if (added)
            hideSets.push_back(std::move(u));
        result = it->second;
    }
    unionCache.emplace(key, result);
    return result;
}

bool CppState::isHidden(std::uint32_t set, const NameEntry* name) const
{
    const auto& s = hideSets[set];
    return std::binary_search(s.begin(), s.end(), name);
}

}  // namespace azmo::cpp
