#include <gtest/gtest.h>

#include "testsupport/kvax_test_support.h"

TEST(KVAXInsn, ListingTexts)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    KVAXSection* code = m->newSection(nm("CODE"));
    auto* label = new KVAXMarker;
    label->setAddress(0x300);
    code->addInsn(label);
    auto* x = new KVAXSymbol(nm("x"));
    x->setDefinition(new KVAXRegisterExpr(4));
    auto* named = new KVAXMarker;
    named->name_ = nm("top");
    // Unnamed markers are numbered process-wide when first listed, so the number depends on the
    // tests run before this one.
    const std::string relative = "\tDB\t" + label->listingText();
    struct Case {
        KVAXInsn* item;
        const char* text;
    } cases[] = {
        {new KVAXDefBytesInsn(KVAXConstExpr::create(65), 1), "\tDB\t0x41\t// A"},
        {new KVAXDefBytesInsn(KVAXConstExpr::create(200), 1), "\tDB\t0xc8"},
        {new KVAXDefBytesInsn(new KVAXMarkerExpr(label), 1), relative.c_str()},  // section-relative: no comment
        {new KVAXDefBytesInsn(KVAXConstExpr::create(7), 2), "\tDW\t7"},
        {new KVAXDefBytesInsn(KVAXConstExpr::create(7), 3), "\tDC3\t7"},
        {new KVAXDefBytesInsn(KVAXConstExpr::create(7), 4), "\tDL\t7"},
        {new KVAXDefAddrInsn(new KVAXSymbolExpr(x)), "\tDA\tx"},
        {new KVAXAlignInsn(4), "\t.ALIGN\tBYTE[4]"},
        {new KVAXOriginInsn(512), "\tORG\t512"},
        {new KVAXFillInsn(255, 3), "\t.FILL\t3, 255"},
        {new KVAXSpaceInsn(KVAXConstExpr::create(20)), "\t.SPACE\t0x14"},
        {new KVAXLinkIf(new KVAXSymbolExpr(x)), "\tLINKIF\tx"},
        {new KVAXEndLinkIf, "\tENDLINKIF"},
        {new KVAXInitInsn(nm("DATA"), m), "\t.INIT\t\"DATA\""},
        {new KVAXLocalInsn(new KVAXSymbolExpr(x)), "\tLOCAL\tx @ R4"},
        {new KVAXLocalInsn(KVAXConstExpr::create(2)), "\tLOCAL\t2"},
        {named, "top"},
        {new KVAXResetLocusInsn, ""},
    };
    // Whole texts: a comment where none belongs must show.
    for (const Case& k : cases)
        EXPECT_EQ(k.item->listingText(), k.text);

    auto* two = new KVAXDefBytesInsn(KVAXConstExpr::create(0x1234), 2);
    two->setAddress(0x4400);
    two->encode();
    EXPECT_EQ(two->bytesText(), "3412\t");
    EXPECT_EQ(two->listingLine(), "4400\t3412\t\tDW\t0x1234");
    auto* four = new KVAXDefBytesInsn(KVAXConstExpr::create(0x01020304), 4);
    four->encode();
    EXPECT_EQ(four->bytesText(), "04030201");
    EXPECT_EQ(four->addressText(), "FFFFFFFF");
    EXPECT_EQ(named->listingLine(), "\ttop");
}

TEST(KVAXInsn, SizesAndEncodings)
{
    ScopedPool p;
    struct AlignCase {
        int32_t alignment, address, size;
    } aligns[] = {{4, 6, 2}, {4, 8, 0}, {4, -1, 0}, {0, 7, 0}, {1, 7, 0}, {16, 0x4401, 15}};
    for (const AlignCase& k : aligns) {
        KVAXAlignInsn a(k.alignment);
        a.setAddress(k.address);
        EXPECT_EQ(a.size(), k.size) << k.alignment << " at " << k.address;
        EXPECT_EQ(a.byteAt(0), 0);
    }

    auto* da = new KVAXDefAddrInsn(KVAXConstExpr::create(0x123456));
    da->encode();
    ASSERT_EQ(da->byteCount, 3);
    EXPECT_EQ(da->bytes[0], 0x56);
    EXPECT_EQ(da->bytes[1], 0x34);
    EXPECT_EQ(da->bytes[2], 0x02);
    EXPECT_EQ(da->size(), 3);

    // An invalid value encodes as its value field.
    auto* undef = new KVAXDefBytesInsn(new KVAXSymbolExpr(new KVAXSymbol(nm("u"))), 2);
    undef->encode();
    EXPECT_EQ(undef->byteCount, 2);
    EXPECT_EQ(undef->bytes[0], 0);

    auto* fill = new KVAXFillInsn(0xAB, 5);
    EXPECT_EQ(fill->size(), 5);
    EXPECT_EQ(fill->byteAt(4), 0xAB);
    auto* sizeSym = new KVAXSymbol(nm("n"));
    auto* space = new KVAXSpaceInsn(new KVAXSymbolExpr(sizeSym));
    EXPECT_EQ(space->size(), 0);
    sizeSym->setDefinition(KVAXConstExpr::create(12));
    EXPECT_EQ(space->size(), 12);  // evaluated at each call
}

TEST(KVAXInsn, ByteBuffer)
{
    ScopedPool p;
    KVAXFillInsn item(0, 0);
    EXPECT_EQ(item.byteCapacity, 8);
    for (int i = 0; i < 7; ++i)
        item.appendByte((uint8_t)i);
    EXPECT_EQ(item.byteCapacity, 8);
    item.appendByte(7);  // the eighth byte grows the buffer
    EXPECT_EQ(item.byteCapacity, 16);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(item.bytes[i], i);

    KVAXFillInsn v(0, 0);
    v.appendValue(0x11223344, 6);
    const uint8_t little[6] = {0x44, 0x33, 0x22, 0x11, 0, 0};
    EXPECT_EQ(0, memcmp(v.bytes, little, 6));
    v.clearBytes();
    v.appendValue(0x11223344, 3, true);
    const uint8_t big[3] = {0x22, 0x33, 0x44};
    EXPECT_EQ(0, memcmp(v.bytes, big, 3));
    v.appendValue(1, 5, true);  // big-endian of more than 4 bytes appends nothing
    EXPECT_EQ(v.byteCount, 3);
}

TEST(KVAXInsn, SectionCopies)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    KVAXSection* data = m->newSection(nm("DATA"));
    auto* a = new KVAXFillInsn(0x5A, 2);
    a->setAddress(0x200);
    data->addInsn(a);
    KVAXSection* code = m->newSection(nm("CODE"));
    auto* init = new KVAXInitInsn(nm("DATA"), m);
    code->addInsn(init);
    EXPECT_EQ(init->size(), 2);
    EXPECT_EQ(init->byteAt(1), 0x5A);
    EXPECT_EQ(init->byteAt(2), 0);
    // The copy is made once.
    a->fillValue = 0x11;
    EXPECT_EQ(init->byteAt(0), 0x5A);

    // The hook wins over the module; a missing section gives size 0 and zero bytes.
    auto* missing = new KVAXInitInsn(nm("NONE"), m);
    EXPECT_EQ(missing->size(), 0);
    EXPECT_EQ(missing->byteAt(0), 0);
    sectionLookupHook = [&](KVAXName) { return data; };
    EXPECT_EQ((new KVAXInitInsn(nm("NONE"), m))->size(), 2);
    sectionLookupHook = nullptr;

    // A section that copies itself does not recurse.
    auto* self = new KVAXInitInsn(nm("CODE"), m);
    self->setAddress(0x10);
    code->addInsn(self);
    auto* after = new KVAXFillInsn(1, 4);
    after->setAddress(0x10);
    code->addInsn(after);
    EXPECT_EQ(self->size(), 4);
    EXPECT_EQ(self->byteAt(0), 1);
}

TEST(KVAXInsn, HugeSectionCopiesAreReadThroughTheirItems)
{
    // Two small items far apart, as a few bytes of a file can place them: the copy must not take
    // memory for the whole extent, yet give the same bytes, the later of two overlapping items winning.
    ScopedPool p;
    auto* m = new KVAXModule;
    KVAXSection* data = m->newSection(nm("DATA"));
    auto* low = new KVAXFillInsn(0x11, 4);
    low->setAddress(0x10);
    auto* over = new KVAXFillInsn(0x22, 1);
    over->setAddress(0x12);
    auto* high = new KVAXFillInsn(0x33, 2);
    high->setAddress(0x7FFFFF00);
    for (KVAXInsn* item : {static_cast<KVAXInsn*>(low), static_cast<KVAXInsn*>(over), static_cast<KVAXInsn*>(high)})
        data->addInsn(item);
    auto* init = new KVAXInitInsn(nm("DATA"), m);
    m->newSection(nm("CODE"))->addInsn(init);
    int32_t size = init->size();
    EXPECT_EQ(size, 0x7FFFFF00 + 2 - 0x10);
    EXPECT_EQ(init->byteAt(0), 0x11);
    EXPECT_EQ(init->byteAt(2), 0x22);
    EXPECT_EQ(init->byteAt(3), 0x11);
    EXPECT_EQ(init->byteAt(4), 0);
    EXPECT_EQ(init->byteAt(size - 1), 0x33);
    EXPECT_EQ(init->byteAt(size), 0);
    EXPECT_LT(p.pool.currentCapacity(), (std::size_t)1 << 20);
}
