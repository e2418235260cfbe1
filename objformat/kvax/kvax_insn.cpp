#include "objformat/kvax/kvax_insn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "objformat/kvax/kvax_expr.h"
#include "objformat/kvax/kvax_limits.h"
#include "objformat/kvax/kvax_model.h"

namespace {

// Process-wide numbers of unnamed markers, given when first printed.
int32_t nextListingNumber = 0;

std::string textOf(KVAXExpr* e) { return e ? e->text() : std::string(); }

std::string format(const char* fmt, long long a)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

}  // namespace

void KVAXInsn::setMark(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    if (fragment)
        kvaxMark(fragment, flag);
    for (KVAXExpr* e : {operand1, operand2, operand3, operand4})
        if (e)
            kvaxMark(e, flag);
}

std::string KVAXInsn::addressText() { return format("%04X", (unsigned)address); }

std::string KVAXInsn::bytesText()
{
    std::string s;
    s.reserve(byteCount * 2 + 1);
    char buf[4];
    for (int32_t i = 0; i < byteCount; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        s += buf;
    }
    if (byteCount < 4)
        s += '\t';
    return s;
}

uint8_t KVAXInsn::byteAt(int32_t i) { return i >= 0 && i < byteCount ? bytes[i] : 0; }

void KVAXInsn::copyBytes(int32_t from, int32_t n, uint8_t* out)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = byteAt(from + i);
}

void KVAXInsn::appendByte(uint8_t b)
{
    if (byteCount + 1 >= byteCapacity) {
        uint8_t* grown = static_cast<uint8_t*>(poolAllocate((std::size_t)byteCapacity * 2));
        std::memcpy(grown, bytes, byteCount);
        std::memset(grown + byteCount, 0, (std::size_t)byteCapacity * 2 - byteCount);
        bytes = grown;
        byteCapacity *= 2;
    }
    bytes[byteCount++] = b;
}

void KVAXInsn::appendBytes(const uint8_t* data, int32_t n)
{
    if (n <= 0)
        return;
    if ((int64_t)byteCount + n >= byteCapacity) {
        int64_t cap = byteCapacity;
        while (cap <= (int64_t)byteCount + n)
            cap *= 2;
        uint8_t* grown = static_cast<uint8_t*>(poolAllocate((std::size_t)cap));
        std::memcpy(grown, bytes, byteCount);
        std::memset(grown + byteCount, 0, (std::size_t)(cap - byteCount));
        bytes = grown;
        byteCapacity = (int32_t)cap;
    }
    std::memcpy(bytes + byteCount, data, n);
    byteCount += n;
}

void KVAXInsn::appendValue(int64_t value, int n, bool bigEndian)
{
    uint32_t v = (uint32_t)value;
    if (bigEndian) {
        if (n < 1 || n > 4)
            return;
        for (int i = n - 1; i >= 0; --i)
            appendByte((uint8_t)(v >> (8 * i)));
        return;
    }
    for (int i = 0; i < n; ++i)
        appendByte(i < 4 ? (uint8_t)(v >> (8 * i)) : 0);
}

std::string KVAXInsn::listingLine()
{
    std::string s = byteCount > 0 ? addressText() + "\t" + bytesText() : std::string("\t");
    return s + listingText();
}

// ---- data and placement items

KVAXDefBytesInsn::KVAXDefBytesInsn(KVAXExpr* value, int32_t width) : width(width) { operand1 = value; }

// The bytes it holds, zeros past them (byteAt's): a reader's image data item is one of these.
void KVAXDefBytesInsn::copyBytes(int32_t from, int32_t n, uint8_t* out)
{
    if (from < 0 || n <= 0) {
        KVAXInsn::copyBytes(from, n, out);
        return;
    }
    const int32_t held = std::clamp(byteCount - from, 0, n);
    std::memcpy(out, bytes + from, (std::size_t)held);
    std::memset(out + held, 0, (std::size_t)(n - held));
}

void KVAXDefBytesInsn::encode()
{
    clearBytes();
    KVAXValue v = operand1 ? operand1->evaluate() : KVAXValue::of(0);
    appendValue(v.value, width);
}

std::string KVAXDefBytesInsn::listingText()
{
    std::string t = textOf(operand1);
    switch (width) {
    case 1: {
        std::string s = "\tDB\t" + t;
        if (operand1) {
            KVAXValue v = operand1->evaluate();
            if (!v.invalid && !v.section && v.value >= 32 && v.value <= 126)
                s += "\t// " + std::string(1, (char)v.value);
        }
        return s;
    }
    case 2: return "\tDW\t" + t;
    case 4: return "\tDL\t" + t;
    default: return "\tDC" + std::to_string(width) + "\t" + t;
    }
}

KVAXDefAddrInsn::KVAXDefAddrInsn(KVAXExpr* value) { operand1 = value; }

void KVAXDefAddrInsn::encode()
{
    clearBytes();
    KVAXValue v = operand1 ? operand1->evaluate() : KVAXValue::of(0);
    appendValue(v.value & kvaxTargetAddressMask, targetAddressSize);
}

std::string KVAXDefAddrInsn::listingText() { return "\tDA\t" + textOf(operand1); }

int32_t KVAXAlignInsn::size()
{
    // An alignment of 0 (or 1) asks for nothing; a negative one is taken as its unsigned value.
    if (address == -1 || alignment == 0)
        return 0;
    uint32_t a = (uint32_t)alignment;
    uint32_t r = (uint32_t)address % a;
    return r ? (int32_t)(a - r) : 0;
}

std::string KVAXAlignInsn::listingText() { return "\t.ALIGN\t" + format("BYTE[%d]", alignment); }

std::string KVAXOriginInsn::listingText() { return "\tORG\t" + format("%d", origin); }

std::string KVAXFillInsn::listingText()
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d, %d", count, fillValue);
    return std::string("\t.FILL\t") + buf;
}

void KVAXSpaceInsn::setMark(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    if (operand1)
        kvaxMark(operand1, flag);
}

namespace {
void reportNegativeSize(int32_t n)
{
    if (n < 0 && valueFaultHook)
        valueFaultHook("negative size " + std::to_string(n));
}
}  // namespace

void KVAXFillInsn::encode() { reportNegativeSize(count); }

void KVAXSpaceInsn::encode() { reportNegativeSize(size()); }

int32_t KVAXSpaceInsn::size() { return operand1 ? (int32_t)operand1->evaluate().value : 0; }

std::string KVAXSpaceInsn::listingText() { return "\t.SPACE\t" + textOf(operand1); }

std::string KVAXLinkIf::listingText() { return "\tLINKIF\t" + textOf(operand1); }

// ---- section copies

KVAXSection* KVAXInitInsn::findSection()
{
    if (sectionLookupHook)
        return sectionLookupHook(sectionName);
    return module ? module->sections.get(sectionName) : nullptr;
}

int32_t KVAXInitInsn::size()
{
    if (sizing)
        return 0;
    KVAXSection* s = findSection();
    if (!s)
        return 0;
    sizing = true;
    s->computeExtent();
    int32_t n = s->size();
    sizing = false;
    return n;
}

uint8_t KVAXInitInsn::byteAt(int32_t i)
{
    if (!resolved) {
        section = findSection();
        resolved = true;
    }
    if (section && !copy && !placed && !sizing) {
        sizing = true;
        int32_t n = section->size();
        sizing = false;
        copySize = n > 0 ? n : 0;
        if ((uint32_t)copySize <= KVAXLimits::kMaxSectionCopy) {
            copy = static_cast<uint8_t*>(poolAllocate(copySize ? copySize : 1));
            std::memset(copy, 0, copySize);
            sizing = true;
            section->copyBytes(copy);
            sizing = false;
        } else {
            std::size_t count = 0;
            for (KVAXFragment* f : section->fragments)
                count += f->items.size();
            placed = static_cast<KVAXInsn**>(poolAllocate((count ? count : 1) * sizeof(KVAXInsn*)));
            for (KVAXFragment* f : section->fragments)
                for (KVAXInsn* item : f->items)
                    if (item->address != -1)
                        placed[placedCount++] = item;
            placedBase = section->lowest;
        }
    }
    if (placed)
        return i >= 0 && i < copySize ? placedByteAt(i) : 0;
    return copy && i >= 0 && i < copySize ? copy[i] : 0;
}

uint8_t KVAXInitInsn::placedByteAt(int32_t i)
{
    // As copyBytes lays them out: the last item covering the address wins.
    if (sizing)
        return 0;
    sizing = true;
    int64_t at = (int64_t)placedBase + i;
    uint8_t byte = 0;
    for (int32_t k = placedCount; k-- > 0;) {
        KVAXInsn* item = placed[k];
        int64_t offset = at - item->address;
        if (offset >= 0 && offset < item->size()) {
            byte = item->byteAt((int32_t)offset);
            break;
        }
    }
    sizing = false;
    return byte;
}

std::string KVAXInitInsn::listingText() { return "\t.INIT\t\"" + kvaxText(sectionName) + "\""; }

std::string KVAXLocalInsn::listingText()
{
    std::string s = "\tLOCAL\t" + textOf(operand1);
    if (operand1 && operand1->kind() == KVAXKind::SymbolExpr) {
        KVAXSymbol* sym = static_cast<KVAXSymbolExpr*>(operand1)->symbol;
        if (sym && sym->definition)
            s += " @ " + sym->definition->text();
    }
    return s;
}

// ---- markers

std::string KVAXMarker::listingText()
{
    if (KVAXName n = name())
        return kvaxText(n);
    if (listingNumber < 0)
        listingNumber = nextListingNumber++;
    return "@" + std::to_string(listingNumber);
}
