#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "testsupport/kvax_test_support.h"

TEST(KVAXModel, ScopesAndNames)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    auto* other = new KVAXScope;
    auto* sym = new KVAXSymbol(nm("x"));
    sym->setScope(m);
    sym->setScope(other);  // ignored: an ordinary object keeps its first scope
    EXPECT_EQ(sym->scope, m);
    EXPECT_EQ(m->names.get(nm("x")), sym);
    EXPECT_FALSE(other->names.contains(nm("x")));
    // The same name again replaces the entry.
    auto* again = new KVAXSymbol(nm("x"));
    again->setScope(m);
    EXPECT_EQ(m->names.get(nm("x")), again);
    EXPECT_EQ(m->names.size(), 1u);

    auto* s = new KVAXScope(m, nullptr, nullptr);
    s->setScope(other);  // a scope takes the second parent and joins its children too
    EXPECT_EQ(s->scope, other);
    ASSERT_EQ(m->children.size(), 1u);
    ASSERT_EQ(other->children.size(), 1u);
    EXPECT_FALSE(m->names.contains(nullptr));
    EXPECT_EQ(s->scopeKind, SCOPE_BLOCK);
    EXPECT_EQ(m->scopeKind, SCOPE_MODULE);
}

// A name map finds every name and keeps the order of first insertion however it is filled: small
// and searched in order, indexed as it grows, or given room (and its index) before, between or after
// its first names; replacing a value keeps its place.
TEST(KVAXModel, NameMapsFindEveryNameInOrderWhateverTheirRoom)
{
    struct Case {
        std::size_t names;
        std::size_t reserveAt;  // reserve before adding this name (names: never)
        std::size_t room;
    } cases[] = {
        {5, 0, 100}, {8, 8, 9}, {20, 3, 50}, {40, 9, 12}, {200, 150, 10}, {300, 0, 300}, {1000, 1000, 0}, {64, 20, 16},
    };
    for (const Case& c : cases) {
        KVAXNameMap<int> map;
        std::vector<KVAXName> keys;
        for (std::size_t i = 0; i < c.names; ++i) {
            if (i == c.reserveAt)
                map.reserve(c.room);
            keys.push_back(nm(("map_" + std::to_string(i)).c_str()));
            map.set(keys.back(), (int)i);
        }
        if (c.reserveAt == c.names)
            map.reserve(c.room);
        for (std::size_t i = 0; i < c.names; i += 7)
            map.set(keys[i], -(int)i);
        const std::string what = std::to_string(c.names) + " names, room " + std::to_string(c.room);
        ASSERT_EQ(map.size(), c.names) << what;
        std::size_t i = 0;
        bool inOrder = true, found = true;
        for (const auto& [key, value] : map) {
            const int expected = i % 7 == 0 ? -(int)i : (int)i;
            inOrder = inOrder && key == keys[i] && value == expected;
            found = found && map.contains(keys[i]) && map.get(keys[i]) == expected;
            ++i;
        }
        EXPECT_TRUE(inOrder) << what;
        EXPECT_TRUE(found) << what;
        EXPECT_FALSE(map.contains(nm("map_absent"))) << what;
    }
}

TEST(KVAXModel, SectionExtentSizeAndBytes)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    KVAXSection* s = m->newSection(nm("CODE"));
    EXPECT_EQ(m->sections.get(nm("CODE")), s);
    auto* a = new KVAXFillInsn(0xAA, 2);
    auto* b = new KVAXFillInsn(0xBB, 3);
    s->addInsn(a);
    s->newFragment();
    s->addInsn(b);
    EXPECT_EQ(s->fragments.size(), 2u);
    EXPECT_EQ(b->fragment, s->fragments[1]);
    // Unplaced: no extent, the size is the sum.
    EXPECT_EQ(s->size(), 5);
    EXPECT_EQ(s->lowest, -1);
    EXPECT_EQ(s->highest, -1);

    KVAXSection* t = m->newSection(nm("DATA"));
    auto* c = new KVAXFillInsn(0x11, 2);
    auto* d = new KVAXFillInsn(0x22, 1);
    c->setAddress(0x100);
    d->setAddress(0x104);
    t->addInsn(c);
    t->addInsn(d);
    t->addInsn(new KVAXOriginInsn(0x400));  // size 0: not in the extent
    EXPECT_EQ(t->size(), 5);
    EXPECT_EQ(t->lowest, 0x100);
    EXPECT_EQ(t->highest, 0x104);
    uint8_t buf[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    t->copyBytes(buf);
    const uint8_t expect[5] = {0x11, 0x11, 0xEE, 0xEE, 0x22};
    EXPECT_EQ(0, memcmp(buf, expect, 5));
    // The extent is kept: a later move does not change it, and copying stays inside the buffer.
    d->setAddress(0x900);
    EXPECT_EQ(t->size(), 5);
    t->copyBytes(buf);
}

TEST(KVAXModel, SymbolValuesAndMarks)
{
    ScopedPool p;
    auto* sym = new KVAXSymbol(nm("nowhere"));
    sym->codelet = 3;
    sym->patchable = true;
    KVAXValue v = sym->value();
    EXPECT_TRUE(v.invalid);
    EXPECT_EQ(v.message, "undefined symbol nowhere");
    EXPECT_EQ(v.codelet, 3);
    EXPECT_TRUE(v.patchable);

    auto* typed = new KVAXConstExpr(5);
    typed->type = new KVAXSimpleType(KVAX_INT, 2);
    auto* x = new KVAXSymbol(nm("x"));
    x->setDefinition(typed);
    EXPECT_EQ(x->type, typed->type);
    EXPECT_EQ(x->value().value, 5);

    int calls = 0;
    undefinedSymbolHook = [&](KVAXSymbol* s) {
        ++calls;
        EXPECT_EQ(s, sym);
    };
    sym->setMark(true);
    sym->setMark(true);
    EXPECT_EQ(calls, 1);
    undefinedSymbolHook = nullptr;

    // A symbol defined through itself is marked once and evaluates as circular.
    auto* self = new KVAXSymbol(nm("self"));
    self->setDefinition(KVAXBinaryExpr::create(OP_ADD, new KVAXSymbolExpr(self), KVAXConstExpr::create(1)));
    self->setMark(true);
    EXPECT_TRUE(self->definition->marked);
    KVAXValue c = self->value();
    EXPECT_TRUE(c.invalid);
    EXPECT_EQ(c.message, "circular reference to self");
}

TEST(KVAXModel, MarkingAnItemMarksItsFragmentAndWhatItRefersTo)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    KVAXSection* s = m->newSection(nm("CODE"));
    auto* target = new KVAXSymbol(nm("t"));
    auto* file = new KVAXFilename(nm("a.s43"));
    auto* locus = new KVAXLocus(file, 4, 53);
    auto* label = new KVAXMarker;
    auto* user = new KVAXDefBytesInsn(new KVAXSymbolExpr(target), 2);
    auto* other = new KVAXFillInsn(0, 1);
    s->addInsn(label);
    s->addInsn(locus);
    s->addInsn(user);
    s->addInsn(other);
    KVAXLocus* seen = nullptr;
    undefinedSymbolHook = [&](KVAXSymbol*) { seen = currentMarkLocus; };
    currentMarkLocus = nullptr;
    other->setMark(true);
    undefinedSymbolHook = nullptr;
    EXPECT_TRUE(user->marked);
    EXPECT_TRUE(target->marked);
    EXPECT_EQ(seen, locus);
    EXPECT_FALSE(label->marked);  // markers are not marked by their fragment
    EXPECT_FALSE(s->marked);      // nor is the section

    // A space marks only its size expression, not its fragment.
    KVAXSection* d = m->newSection(nm("DATA"));
    auto* size = new KVAXConstExpr(4);
    auto* space = new KVAXSpaceInsn(size);
    auto* neighbour = new KVAXFillInsn(0, 1);
    d->addInsn(space);
    d->addInsn(neighbour);
    space->setMark(true);
    EXPECT_TRUE(size->marked);
    EXPECT_FALSE(neighbour->marked);

    // A function scope marks its children; a block does not.
    auto* fn = new KVAXScope(m, nullptr, nullptr);
    fn->scopeKind = SCOPE_FUNCTION;
    auto* inner = new KVAXScope(fn, nullptr, nullptr);
    fn->setMark(true);
    EXPECT_TRUE(inner->marked);
    EXPECT_TRUE(m->marked);
}

TEST(KVAXModel, LongReferenceChainsAreMarkedWithoutExhaustingTheStack)
{
    // Each fragment holds a label, a locus and a word referring to the next fragment's label; the
    // last word refers to an undefined symbol, whose hook must see the last fragment's locus.
    ScopedPool p;
    auto* m = new KVAXModule;
    KVAXSection* s = m->newSection(nm("CODE"));
    auto* file = new KVAXFilename(nm("chain.s43"));
    auto* undefined = new KVAXSymbol(nm("missing"));
    constexpr int kLength = 60000;
    std::vector<KVAXMarker*> labels;
    std::vector<KVAXInsn*> words;
    KVAXLocus* lastLocus = nullptr;
    for (int i = 0; i < kLength; ++i) {
        s->newFragment();
        labels.push_back(new KVAXMarker);
        s->addInsn(labels.back());
        lastLocus = new KVAXLocus(file, i + 1, 53);
        s->addInsn(lastLocus);
    }
    for (int i = 0; i < kLength; ++i) {
        KVAXExpr* next =
            i + 1 < kLength ? static_cast<KVAXExpr*>(new KVAXMarkerExpr(labels[i + 1])) : new KVAXSymbolExpr(undefined);
        words.push_back(new KVAXDefBytesInsn(next, 2));
        s->fragments[i]->addInsn(words.back());
    }
    KVAXLocus* seen = nullptr;
    int calls = 0;
    undefinedSymbolHook = [&](KVAXSymbol*) {
        ++calls;
        seen = currentMarkLocus;
    };
    currentMarkLocus = nullptr;
    words[0]->setMark(true);
    undefinedSymbolHook = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, lastLocus);
    EXPECT_TRUE(undefined->marked);
    EXPECT_TRUE(words[kLength / 2]->marked);
    EXPECT_TRUE(words[kLength - 1]->marked);
    words[0]->setMark(false);
    EXPECT_FALSE(undefined->marked);
    EXPECT_FALSE(words[kLength - 1]->marked);
}

TEST(KVAXModel, StringsAreInternedAsGiven)
{
    ScopedPool p;
    auto* a = new KVAXString("Src/Main.S43");
    auto* b = new KVAXString("Src/Main.S43xyz", 12);
    EXPECT_EQ(a->text, b->text);
    EXPECT_EQ(a->length, 12);
    EXPECT_EQ(a->str(), "Src/Main.S43");
}

TEST(KVAXModel, EndlessChainsStopWithAnError)
{
    // As a file can make them: symbols defined through the next one, arrays of arrays.
    ScopedPool p;
    auto* m = new KVAXModule;
    const int n = 5000;
    std::vector<KVAXSymbol*> chain;
    for (int i = 0; i < n; ++i) {
        chain.push_back(new KVAXSymbol(internString(i)));
        chain.back()->setScope(m);
    }
    for (int i = 0; i + 1 < n; ++i)
        chain[i]->setDefinition(
            KVAXBinaryExpr::create(OP_SUB, new KVAXSymbolExpr(chain[i + 1]), KVAXConstExpr::create(1)));
    chain.back()->setDefinition(KVAXConstExpr::create(0));
    EXPECT_EQ(chain.front()->value().message, "expression nested too deeply");
    EXPECT_EQ(chain[n - 10]->value().value, -9);  // a short chain still evaluates
    // Writing takes such a chain apart, so that it also reads back.
    std::vector<uint8_t> bytes = writeModule(m);
    std::unique_ptr<HByteStream> in(streamOf(bytes));
    TestReader r(*in, true);
    KVAXModule* back = r.read();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->symbols.size(), (std::size_t)n);
    EXPECT_EQ(writeModule(back), bytes);
    back->releasePool();

    KVAXType* t = new KVAXSimpleType(KVAX_INT, 2);
    for (int i = 0; i < n; ++i)
        t = new KVAXArrayType(t, 1);
    std::string name = kvaxText(t->name());
    EXPECT_EQ(name.substr(0, 3), "...");
    auto* m2 = new KVAXModule;
    auto* s = new KVAXSymbol(nm("deep"));
    s->type = t;
    s->setScope(m2);
    EXPECT_THROW(writeModule(m2), HException);
}
