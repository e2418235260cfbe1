#include "objformat/kvax/kvax_writer.h"

#include <bit>
#include <cstring>
#include <vector>

#include "core/base/hexception.h"

#include "objformat/kvax/kvax_expr.h"
#include "objformat/kvax/kvax_insn.h"
#include "objformat/kvax/kvax_limits.h"
#include "objformat/kvax/kvax_model.h"
#include "objformat/kvax/kvax_type.h"

namespace {
uint32_t lastSerial = 0;
}

KVAXWriter::KVAXWriter()
    : serial(++lastSerial),
      code(std::make_unique<HByteStream>(KVAXLimits::kWriterStreamSize, KVAXLimits::kWriterStreamSize)),
      stringPool(std::make_unique<HByteStream>(KVAXLimits::kWriterStreamSize, KVAXLimits::kWriterStreamSize))
{
}

std::size_t KVAXWriter::putLongConstant(uint8_t* p, uint64_t value)
{
    // The k significant bytes, most significant first, stored as one word: constants are a large part
    // of every file, and a copy call or a byte loop per constant costs more than the record itself.
    const int k = (64 - __builtin_clzll(value) + 7) / 8;
    p[0] = OP_LITX;
    p[1] = (uint8_t)k;
    uint64_t bigEndian = value << (8 * (8 - k));
    if constexpr (std::endian::native == std::endian::little)
        bigEndian = __builtin_bswap64(bigEndian);
    std::memcpy(p + 2, &bigEndian, sizeof bigEndian);
    return 2 + (std::size_t)k;
}

void KVAXWriter::writeString(const void* bytes, uint32_t length)
{
    // Offset, length and MKSTRING in one reservation of the code stream.
    uint8_t* p = code->room(2 * kMaxConstantBytes + 1);
    std::size_t n = putConstant(p, stringPool->size());
    n += putConstant(p + n, length);
    p[n++] = OP_MKSTRING;
    code->advance(n);
    stringPool->append(bytes, length);
}

void KVAXWriter::writeCString(const char* text)
{
    if (!text)
        writeOpcode(OP_NULL);
    else
        writeString(text, (uint32_t)std::strlen(text));
}

void KVAXWriter::writeCString(KVAXName text)
{
    if (!text)
        writeOpcode(OP_NULL);
    else
        writeString(text->text, (uint32_t)text->length);
}

uint32_t KVAXWriter::aliasOf(KVAXObject* object)
{
    if (!object->hasAliasIn(serial)) {
        object->aliasWriter = serial;
        object->aliasNumber = nextAlias++;
    }
    return object->aliasNumber;
}

void KVAXWriter::defineAlias(KVAXObject* object)
{
    writeConstant(aliasOf(object));
    writeOpcode(OP_MKALIAS);
}

void KVAXWriter::referTo(KVAXObject* object)
{
    writeConstant(aliasOf(object));
    writeOpcode(OP_ALIAS);
}

int32_t KVAXWriter::markerNumber(KVAXMarker* marker)
{
    // Numbers belong to this file: markers gathered from several read modules get fresh ones.
    if (marker->numberedBy != serial) {
        marker->numberedBy = serial;
        marker->markerNumber = (int32_t)nextMarker++;
    }
    return marker->markerNumber;
}

bool KVAXWriter::beginWrite(KVAXObject* object)
{
    if (object->writtenBy(serial))
        return false;
    object->writtenWriter = serial;
    return true;
}

namespace {
// The symbols an expression refers to, left to right.
std::vector<KVAXSymbol*> symbolsOf(KVAXExpr* root)
{
    std::vector<KVAXSymbol*> found;
    std::vector<KVAXExpr*> todo{root};
    while (!todo.empty()) {
        KVAXExpr* e = todo.back();
        todo.pop_back();
        if (!e)
            continue;
        if (e->kind() == KVAXKind::SymbolExpr) {
            found.push_back(static_cast<KVAXSymbolExpr*>(e)->symbol);
        } else if (e->kind() == KVAXKind::BinaryExpr) {
            auto* b = static_cast<KVAXBinaryExpr*>(e);
            todo.push_back(b->right);
            todo.push_back(b->left);
        }
    }
    return found;
}
}  // namespace

bool KVAXWriter::wantsDefinitionsFirst(KVAXSymbol* symbol) const
{
    return nesting >= KVAXLimits::kWriteFlatNesting && symbol->definition && !ordered.count(symbol);
}

void KVAXWriter::writeDefinitionsFirst(KVAXSymbol* root)
{
    struct Pending {
        KVAXSymbol* symbol;
        std::vector<KVAXSymbol*> uses;
        std::size_t next = 0;
    };
    std::vector<Pending> stack;
    ordered.insert(root);
    stack.push_back({root, symbolsOf(root->definition)});
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.next < top.uses.size()) {
            KVAXSymbol* s = top.uses[top.next++];
            // A symbol already taken up is written or on this walk (a circular definition).
            if (s && !s->writtenBy(serial) && ordered.insert(s).second)
                stack.push_back({s, symbolsOf(s->definition)});
            continue;
        }
        KVAXSymbol* done = top.symbol;
        stack.pop_back();
        if (done != root)
            done->write(*this);
    }
}

KVAXWriter::Nesting::Nesting(KVAXWriter& w) : writer(w)
{
    if (++writer.nesting > KVAXLimits::kMaxWriteNesting) {
        --writer.nesting;
        throw HException("object nested too deeply to be written");
    }
}

void KVAXWriter::finish()
{
    // The reader takes no larger pool: a file that holds one could not be read back.
    if (stringPool->size() > KVAXLimits::kMaxStringPool)
        throw HException("object too large to be written: its strings take " + std::to_string(stringPool->size()) +
                         " bytes, more than the " + std::to_string(KVAXLimits::kMaxStringPool) + " of the format");
    // The pool record goes in front of the code inside the code's own buffer, which grows in place,
    // so that a large image does not need a second buffer as large as itself.
    auto header = std::make_unique<HByteStream>(KVAXLimits::kImageSpare, KVAXLimits::kImageGrowth);
    std::swap(code, header);  // writeConstant writes into `code`
    writeConstant(stringPool->size());
    writeOpcode(OP_STRINGPOOL);
    std::swap(code, header);
    const std::size_t codeSize = code->size();
    const std::size_t front = header->size() + stringPool->size();
    uint8_t* image = code->room(front) - codeSize;
    std::memmove(image + front, image, codeSize);
    std::memcpy(image, header->data(), header->size());
    if (stringPool->size())
        std::memcpy(image + header->size(), stringPool->data(), stringPool->size());
    code->advance(front);
}

// ---- expressions

namespace {
void writeExprOrNull(KVAXWriter& w, KVAXExpr* e)
{
    if (e)
        e->write(w);
    else
        w.writeOpcode(OP_NULL);
}
}  // namespace

void KVAXConstExpr::write(KVAXWriter& w) { w.writeConstant((uint64_t)value); }

void KVAXSymbolExpr::write(KVAXWriter& w)
{
    KVAXWriter::Nesting nest(w);
    symbol->write(w);
    w.referTo(symbol);
    w.writeOpcode(OP_SYMBOLVAL);
}

void KVAXMarkerExpr::write(KVAXWriter& w)
{
    w.writeSigned(w.markerNumber(marker));
    w.writeOpcode(OP_MARKERREF);
}

void KVAXRegisterExpr::write(KVAXWriter& w)
{
    w.writeSigned(registerNumber);
    w.writeOpcode(OP_REGISTER);
}

void KVAXBinaryExpr::write(KVAXWriter& w)
{
    KVAXWriter::Nesting nest(w);
    writeExprOrNull(w, left);
    // An operator without right operand (the word address may have none) gets NULL there, so that
    // the reader finds both operands.
    writeExprOrNull(w, right);
    w.writeOpcode((uint8_t)op);
}

// ---- items

void KVAXInsn::writeLocation(KVAXWriter& w)
{
    // A reader keeps the last SETPC, so an unplaced item after a placed one sets -1 again.
    if (address != -1 || w.lastAddress != -1) {
        w.writeSigned(address);
        w.writeOpcode(OP_SETPC);
        w.lastAddress = address;
    }
    if (stackAdjust != w.lastStackAdjust) {
        w.writeSigned(stackAdjust);
        w.writeOpcode(OP_ADJUST_STACK);
        w.lastStackAdjust = stackAdjust;
    }
}

void KVAXInsn::writeInstrumentation(KVAXWriter& w)
{
    if (instrumentation != 0) {
        w.writeSigned(instrumentation);
        w.writeOpcode(OP_INSTRUMENTATION);
    }
}

void KVAXDefBytesInsn::write(KVAXWriter& w)
{
    writeLocation(w);
    writeExprOrNull(w, operand1);
    w.writeSigned(width);
    w.writeOpcode(OP_DEFBYTES);
    w.writeString(bytes, (uint32_t)byteCount);
    w.writeOpcode(OP_SETBYTES);
    writeInstrumentation(w);
}

void KVAXDefAddrInsn::write(KVAXWriter& w)
{
    writeLocation(w);
    writeExprOrNull(w, operand1);
    w.writeOpcode(OP_DEFADDR);
    // The buffer always holds at least 8 bytes, so its first 3 are there even when unencoded.
    w.writeString(bytes, 3);
    w.writeOpcode(OP_SETBYTES);
    writeInstrumentation(w);
}

void KVAXAlignInsn::write(KVAXWriter& w)
{
    writeLocation(w);
    w.writeSigned(alignment);
    w.writeOpcode(OP_ALIGN);
}

void KVAXOriginInsn::write(KVAXWriter& w)
{
    writeLocation(w);
    w.writeSigned(origin);
    w.writeOpcode(OP_ORIGIN);
}

void KVAXFillInsn::write(KVAXWriter& w)
{
    writeLocation(w);
    w.writeSigned(fillValue);
    w.writeSigned(count);
    w.writeOpcode(OP_FILL);
    writeInstrumentation(w);
}

void KVAXSpaceInsn::write(KVAXWriter& w)
{
    writeLocation(w);
    if (operand1 && operand1->isConstant())
        w.writeSigned((int32_t) static_cast<KVAXConstExpr*>(operand1)->value);
    else
        writeExprOrNull(w, operand1);
    w.writeOpcode(OP_SPACE);
    writeInstrumentation(w);
}

void KVAXLinkIf::write(KVAXWriter& w)
{
    writeLocation(w);
    writeExprOrNull(w, operand1);
    w.writeOpcode(OP_LINKIF);
}

void KVAXEndLinkIf::write(KVAXWriter& w)
{
    writeLocation(w);
    w.writeOpcode(OP_ENDLINKIF);
}

void KVAXLocalInsn::write(KVAXWriter& w)
{
    writeExprOrNull(w, operand1);
    w.writeOpcode(OP_LOCAL_INSN);
}

void KVAXInitInsn::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    w.writeCString(sectionName);
    w.writeOpcode(OP_INIT);
}

void KVAXMarker::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    writeLocation(w);
    w.writeCString(nameFromLabel ? nullptr : name_);
    w.writeSigned(w.markerNumber(this));
    w.writeOpcode(OP_MARKERDEF);
}

void KVAXFilename::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    w.writeCString(fileName);
    w.writeOpcode(OP_MKFILENAME);
    w.defineAlias(this);
}

void KVAXLocus::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    writeLocation(w);
    if (filename) {
        filename->write(w);
        w.referTo(filename);
    } else {
        w.writeOpcode(OP_NULL);
    }
    w.writeSigned(line);
    w.writeOpcode((uint8_t)recordKind);
}

void KVAXResetLocusInsn::write(KVAXWriter& w) { w.writeOpcode(OP_RESET_LOCUS); }

// ---- symbols, scopes, sections, module

void KVAXSymbol::write(KVAXWriter& w)
{
    if (writtenBy(w.serial))
        return;
    if (w.wantsDefinitionsFirst(this))
        w.writeDefinitionsFirst(this);
    if (!w.beginWrite(this))
        return;
    KVAXWriter::Nesting nest(w);
    w.writeCString(name_);
    w.writeOpcode(OP_MKSYMBOL);
    // CODELET, PATCHABLE and PATCHED give the symbol back, so one copy must stay for them; without a
    // definition or type nothing else would leave one, and the record could not be read. The patch
    // marks are written also without a codelet number, so that a read mark is never lost.
    bool marks = codelet != -1 || patchable || patched;
    bool extra = marks && !definition && !type;
    if (definition)
        w.writeOpcode(OP_DUP);
    if (type)
        w.writeOpcode(OP_DUP);
    if (extra)
        w.writeOpcode(OP_DUP);
    if (locus && locus->filename && locus->filename->fileName)
        locus->write(w);
    w.defineAlias(this);
    if (codelet != -1) {
        w.writeSigned(codelet);
        w.writeOpcode(OP_CODELET);
    }
    if (patchable) {
        w.writeSigned(patchNumber);
        w.writeOpcode(OP_PATCHABLE);
    }
    if (patched) {
        w.writeSigned(patchNumber);
        w.writeOpcode(OP_PATCHED);
    }
    if (extra)
        w.writeOpcode(OP_DROP);
    if (definition) {
        definition->write(w);
        w.writeOpcode(OP_SYMBOLDEF);
    }
    if (type) {
        type->write(w);
        w.referTo(type);
        w.writeOpcode(OP_SETTYPE);
    }
    if (scope)
        scope->write(w);
}

void KVAXScope::write(KVAXWriter& w)
{
    if (w.beginWrite(this))
        writeScopeRecord(w);
}

void KVAXScope::writeScopeRecord(KVAXWriter& w)
{
    KVAXWriter::Nesting nest(w);
    if (scope) {
        scope->write(w);
        w.referTo(scope);
    } else {
        w.writeOpcode(OP_NULL);
    }
    writeExprOrNull(w, startMarker);
    writeExprOrNull(w, endMarker);
    w.writeOpcode((uint8_t)scopeKind);
    w.writeOpcode(OP_DUP);
    w.defineAlias(this);
    for (const auto& [key, object] : names) {
        // Only symbols have a SETSCOPE record; other named objects are found through them.
        if (object->kind() != KVAXKind::Symbol)
            continue;
        auto* symbol = static_cast<KVAXSymbol*>(object);
        symbol->write(w);
        w.referTo(symbol);
        w.writeOpcode(OP_SETSCOPE);
    }
    if (functionSymbol) {
        functionSymbol->write(w);
        w.referTo(functionSymbol);
        w.writeOpcode(OP_SET_FCT_SYMBOL);
    } else {
        w.writeOpcode(OP_DROP);
    }
    for (KVAXScope* child : children)
        child->write(w);
}

void KVAXSection::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    w.writeCString(name_);
    w.writeOpcode(OP_MKSECTION);
    w.defineAlias(this);
    w.referTo(this);
    w.writeOpcode(OP_SECTION);
    if (flags != 0) {
        w.writeConstant(flags);
        w.writeOpcode(OP_SETFLAGS);
    }
    for (KVAXFragment* f : fragments) {
        w.writeOpcode(OP_BREAK);
        for (KVAXInsn* item : f->items)
            item->write(w);
    }
}

void KVAXModule::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    writeScopeRecord(w);
    if (!scope) {
        for (KVAXName library : libraries) {
            w.writeCString(library);
            w.writeOpcode(OP_LIBRARY);
        }
        for (const auto& [key, value] : attributes) {
            w.writeCString(key);
            w.writeCString(value);
            w.writeOpcode(OP_ATTRIBUTE);
        }
        w.writeOpcode(OP_END_OF_INFO);
        for (const auto& [key, symbol] : publics) {
            symbol->write(w);
            w.referTo(symbol);
            w.writeOpcode(OP_PUBLIC);
        }
        for (KVAXSymbol* symbol : codeletSymbols)
            symbol->write(w);
        for (const auto& [key, section] : sections)
            section->write(w);
    }
    if (linkOrderPriority != 10) {
        w.writeSigned(linkOrderPriority);
        w.writeOpcode(OP_LINK_ORDER_PRIORITY);
    }
    // Only the outermost module makes the file image; a nested module is one record among others.
    if (!scope)
        w.finish();
}
