// The program half of the KVAX debugger: taking on a program, line mapping in the three modes,
// disassembly blocks and the code cache, memory windows, and the monitor's trace and counts.
#include "debugger/kvaxdebugger.h"

#include <QTimer>

#include "core/settings/environment_settings.h"
#include "debugger/debugger_limits.h"
#include "debugger/debuggerhost.h"
#include "objformat/kvax/kvax.h"
#include "objformat/loadfile/loadfile.h"
#include "objformat/services/debug_program.h"
#include "objformat/services/kvax_module_cache.h"
#include "objformat/services/kvax_module_index.h"
#include "objformat/services/line_mappings.h"
#include "targets/targetinterface.h"
#include "targets/targetmemory.h"

namespace {

// Reads one boolean option through a pointer to its getter. Without a settings object the answer
// is true, so disassembly blocks then show both source lines and labels.
bool setting(EnvironmentPropertyValue* (EnvironmentSettings::*option)() const)
{
    EnvironmentSettings* settings = EnvironmentSettings::instance();
    return !settings || (settings->*option)()->boolValue();
}

// A null symbol gives an empty string, so callers may pass on a failed lookup untested.
QString symbolName(KVAXSymbol* symbol) { return symbol ? QString::fromStdString(kvaxText(symbol->name())) : QString(); }

}  // namespace

// ---- breakpoint handles

QString KVAXBreakpoint::addressText() const
{
    // Lengths 0 and 1 both print as a single address, which also keeps length - 1 below from
    // wrapping. A range of 4 at 0x1000 prints as 0x1000-0x1003, the last address included.
    if (target->length < 2)
        return QStringLiteral("0x%1").arg(target->address, 0, 16);
    return QStringLiteral("0x%1-0x%2").arg(target->address, 0, 16).arg(target->address + target->length - 1, 0, 16);
}

QString KVAXBreakpoint::startText() const { return QStringLiteral("0x%1").arg(target->address, 0, 16); }

// ---- construction

KVAXDebugger::KVAXDebugger(int byteOrder, int intSize)
    : KVAXExpressionEvaluator(ownLexer.get(), byteOrder, intSize), pollTimer(new QTimer)
{
    // A coarse timer may stretch the 2 ms rhythm of debug I/O by a tenth or more.
    pollTimer->setTimerType(Qt::PreciseTimer);
    // Connecting does not start the timer; ticks arrive only once polling is started with an
    // interval.
    QObject::connect(pollTimer, &QTimer::timeout, this, &KVAXDebugger::timeout);
}

KVAXDebugger::~KVAXDebugger()
{
    // The timer has no parent, so it is deleted here, and first, so that no tick can reach a
    // debugger whose breakpoints and call stack are already gone.
    delete pollTimer;
    forgetBreakpoints();
    disassemblyBlocks.clear();
    callStack.clear();
}

TargetInterface* KVAXDebugger::target() const { return debuggerHost().targetInterface(); }

// The cast gives null both without a target and with one that is not an HMonitor. A non-null
// result therefore also proves that target() is non-null, which loadProgram and readCodeWord rely
// on.
HMonitor* KVAXDebugger::monitor() const { return dynamic_cast<HMonitor*>(target()); }

// Maps the evaluator's memory space markers to the target's memories. An unlisted space gives null
// just as a missing target does, so callers have one case to test.
TargetMemoryInterface* KVAXDebugger::targetMemory(int space)
{
    TargetInterface* t = target();
    if (!t)
        return nullptr;
    switch (space) {
    case DebugMarkerType::DataMemory: return t->dataMemory();
    case DebugMarkerType::CodeMemory: return t->memory();
    case DebugMarkerType::SecondMemory: return t->eepromMemory();
    default: return nullptr;
    }
}

// ---- taking on a program

void KVAXDebugger::loadProgram(const FilePath& path, LoadFileInterface* file)
{
    // Blocks hold source text and labels of the old program, and the remembered names come from
    // its line information, so both go before the index changes.
    clearDisassemblyCache();
    forgetSourceNames();
    if (file) {
        // The pointer is borrowed: the destructor does not delete it, so the file must outlive its
        // use here.
        loadFile = file;
        setProgram(getKVAXModuleIndex(path.canonicalPath(), file->kvaxModule()));
    } else {
        loadFile = nullptr;
        setProgram(nullptr);
    }
    // The present addresses go in as starting values, so any that the search leaves unset stay as
    // they were. Whether they mean anything is told by channelPresent alone, which starts out
    // false for each program.
    DebugIOChannel channel{false, controlWordAddress, commWordAddress};
    findDebugIOChannel(moduleIndex(), channel);
    controlWordAddress = channel.controlWordAddress;
    commWordAddress = channel.commWordAddress;
    channelPresent = channel.present;
    if (!channelPresent)
        return;
    TargetInterface* t = target();
    // A control word of 0 means that no request is pending, so zeroing both words keeps a value
    // left in data memory from being taken for a request of the new program.
    if (TargetMemoryInterface* data = monitor() ? t->dataMemory() : nullptr) {
        data->writePointer(controlWordAddress, 0);
        data->writePointer(commWordAddress, 0);
    }
    debugChannelFound(controlWordAddress);
}

// Does nothing by default. A processor layer overrides it to act once the channel is known;
// loadProgram calls it even when there is no monitor and the words were not cleared.
void KVAXDebugger::debugChannelFound(unsigned) {}

bool KVAXDebugger::findSymbolAddress(const QString& name, unsigned* address)
{
    // The lookup writes to a local, so the caller's address stays untouched when the symbol is not
    // found.
    uint32_t a = 0;
    if (!publicAddress(moduleIndex(), name, &a))
        return false;
    *address = a;
    return true;
}

// The position in the list is the register's index in the target's register set, so the order must
// be kept.
QStringList KVAXDebugger::registerNames()
{
    QStringList names;
    TargetInterface* t = target();
    if (TargetRegisterInterface* r = t ? t->registers() : nullptr)
        for (int i = 0; i < r->count(); ++i)
            names << r->name(i);
    return names;
}

// ---- code ranges

const MemoryRange* KVAXDebugger::codeRange(unsigned address) const
{
    TargetInterface* t = target();
    TargetMemoryInterface* code = t ? t->memory() : nullptr;
    return code ? code->memoryRanges()->find(address) : nullptr;
}

bool KVAXDebugger::isCodeAddress(unsigned address) { return codeRange(address) != nullptr; }

// Steps back without leaving the memory range that holds the address. In a range starting at
// 0x4000, 0x20 bytes before 0x4010 gives 0x4000. An address outside code memory comes back
// unchanged, which later makes an empty disassembly block.
unsigned KVAXDebugger::addressBefore(unsigned address, unsigned bytes)
{
    const MemoryRange* r = codeRange(address);
    if (!r)
        return address;
    // The first test catches a subtraction that would wrap below zero; without it a small address
    // would turn into a huge one that passes the range check.
    return bytes > address || address - bytes < r->low ? r->low : address - bytes;
}

unsigned KVAXDebugger::addressAfter(unsigned address, unsigned bytes)
{
    const MemoryRange* r = codeRange(address);
    if (!r)
        return address;
    // Compares against the room left below 0xFFFFFFFF before adding, so the sum cannot wrap. The
    // limit is the range's last address itself, not one past it: 0x20 bytes after 0xFFF0 in a
    // range up to 0xFFFF gives 0xFFFF.
    return bytes > 0xFFFFFFFFu - address || address + bytes > r->high ? r->high : address + bytes;
}

// ---- line mapping

int KVAXDebugger::lineOfAddress(debugMode mode, unsigned address, int, QString* file)
{
    // Each mode has its own line numbering: two come from the program's index and need one, while
    // disassembly works from target memory and may build a block on the way. On failure the result
    // is -1 and the file name is left alone.
    KVAXModuleIndex* index = moduleIndex();
    int line = -1;
    QString name;
    bool found = false;
    switch (mode) {
    case Source: found = index && index->sourceMapping().lineOfAddress(address, name, line); break;
    case Interleaved: found = index && index->interlistingMapping().lineOfAddress(address, name, line); break;
    case Disassembly: found = disassemblyLineOf(address, &name, &line); break;
    }
    if (!found)
        return -1;
    if (file)
        *file = name;
    return line;
}

void KVAXDebugger::forgetSourceNames()
{
    // All three go together: the answers in namesAsked were derived from namesByFile, and clearing
    // the flag makes the next lookup fill that map from the new program's names.
    namesByFile.clear();
    namesAsked.clear();
    sourceNamesKnown = false;
}

bool KVAXDebugger::isLineInfoName(const QString& name)
{
    KVAXModuleIndex* index = moduleIndex();
    return index && index->sourceMapping().sourceFileNames().contains(name);
}

QString KVAXDebugger::lineInfoName(const QString& fileName)
{
    const QString file = normalisedPath(fileName);
    if (file.isEmpty() || !moduleIndex())
        return file;
    // Answers are remembered, including those where nothing matched and the name stood for itself,
    // so the host is asked about a given file once per program. Answers given without a program
    // return above and are not stored, since a later program may know the file.
    if (auto asked = namesAsked.find(file); asked != namesAsked.end())
        return asked->second;
    QString name = file;
    if (!isLineInfoName(file)) {
        // The assembler names a source as it was given it, often relative to the project's
        // directory; editors and projects name it absolutely: both stand for one file on disk.
        if (!sourceNamesKnown) {
            // If two known names stand for one file on disk, emplace keeps the first. Names the
            // host cannot resolve are left out, so an empty path never becomes a key that
            // unrelated files would share.
            for (const QString& known : moduleIndex()->sourceMapping().sourceFileNames())
                if (const QString onDisk = debuggerHost().sourceFilePath(known); !onDisk.isEmpty())
                    namesByFile.emplace(onDisk, known);
            sourceNamesKnown = true;
        }
        if (const QString onDisk = debuggerHost().sourceFilePath(file); !onDisk.isEmpty())
            if (auto found = namesByFile.find(onDisk); found != namesByFile.end())
                name = found->second;
    }
    namesAsked.emplace(file, name);
    return name;
}

bool KVAXDebugger::lineAddress(debugMode mode, const QString& fileName, int line, unsigned* address)
{
    // A disassembly "file" is the address range text that names a block, so it must not go through
    // the source name lookup.
    const QString file = mode == Disassembly ? normalisedPath(fileName) : lineInfoName(fileName);
    KVAXModuleIndex* index = moduleIndex();
    uint32_t a = 0, size = 0;
    int length = 0;
    bool found = false;
    switch (mode) {
    case Source: found = index && index->sourceMapping().exactAddressOfLine(file, line, a); break;
    case Interleaved: found = index && index->interlistingMapping().addressOfLine(file, line, a, length); break;
    // blockNamed builds a missing block, so it never returns null here. Lines count from 1, and
    // the test before the cast keeps a negative line from becoming a large unsigned one.
    case Disassembly: found = line >= 1 && blockNamed(file)->lineMap.rangeOfValue((uint32_t)line, a, size); break;
    }
    if (found)
        *address = a;
    return found;
}

int KVAXDebugger::addressOfLine(debugMode mode, const QString&, const QString& file, int line)
{
    unsigned address = 0;
    return lineAddress(mode, file, line, &address) ? (int)address : -1;
}

// The mode goes in as the wanted view and comes out as the one found: when that view has no line
// for the address, the search falls back to disassembly and changes the mode. When nothing is
// found the mode is unchanged.
bool KVAXDebugger::locateAddress(debugMode* mode, unsigned address, int, QString* file, QString* function, int* line)
{
    int found = -1;
    QString name;
    if (moduleIndex())
        found = lineOfAddress(*mode, address, 0, &name);
    if (found < 0) {
        int l = 0;
        if (disassemblyLineOf(address, &name, &l)) {
            found = l;
            *mode = Disassembly;
        }
    }
    if (found >= 0) {
        if (file)
            *file = name;
        if (line)
            *line = found;
    }
    // The function name is looked up apart from the line, so it can be filled in even when the
    // result is false. Code outside a known function gets the nearest label before it, and with
    // neither the caller's string stays as it was.
    if (KVAXModuleIndex* index = moduleIndex()) {
        KVAXSymbol* symbol = index->functionAt(address, false);
        if (!symbol)
            symbol = index->labelBefore(address);
        if (symbol && function)
            *function = symbolName(symbol);
    }
    return found >= 0;
}

bool KVAXDebugger::locateFrame(debugMode* mode, DebugFrame* frame, int reserved, QString* file, QString* function,
                               int* line, unsigned* pc)
{
    // Once this test is passed, pc is set even if no line is found for it, so a caller can still
    // show the bare address.
    if (!frame || !frame->registers)
        return false;
    *pc = frame->registers->pc();
    return locateAddress(mode, *pc, reserved, file, function, line);
}

bool KVAXDebugger::sourceText(debugMode mode, const QString& name, QStringList* lines)
{
    // Source mode answers false because no text is supplied for it here. Interleaved text without
    // a program is an empty list but still a success.
    switch (mode) {
    case Source: return false;
    case Interleaved:
        if (KVAXModuleIndex* index = moduleIndex())
            *lines = index->interlistingMapping().lineTable(lineInfoName(name));
        else
            lines->clear();
        return true;
    case Disassembly: *lines = blockNamed(normalisedPath(name))->lines; return true;
    }
    return true;
}

QStringList KVAXDebugger::sourceFiles()
{
    KVAXModuleIndex* index = moduleIndex();
    return index ? index->sourceMapping().sourceFileNames() : QStringList();
}

// ---- disassembly blocks

bool KVAXDebugger::disassemblyLineOf(unsigned address, QString* name, int* line)
{
    // Existing blocks are searched first so that an address already on view keeps its block and
    // line. Only a miss disassembles a new window around the address, cut to its memory range.
    uint32_t value = 0;
    for (auto& [blockName, block] : disassemblyBlocks)
        if (block->lineMap.valueAt(address, value)) {
            *name = blockName;
            currentBlock = block.get();
            *line = (int)value;
            return true;
        }
    const unsigned low = addressBefore(address, DebuggerLimits::kDisassemblyReach);
    const unsigned high = addressAfter(address, DebuggerLimits::kDisassemblyReach);
    *name = rangeText(low, high);
    DisassemblyBlock* block = buildBlock(low, high, *name);
    // Fails when the window does not cover the address, as for an address outside code memory,
    // where low equals high and the block stays empty. The name has been written by then, so
    // callers must go by the result.
    if (!block->lineMap.valueAt(address, value))
        return false;
    *line = (int)value;
    return true;
}

DisassemblyBlock* KVAXDebugger::blockNamed(const QString& name)
{
    auto it = disassemblyBlocks.find(name);
    if (it != disassemblyBlocks.end()) {
        currentBlock = it->second.get();
        return currentBlock;
    }
    // A block's name is enough to make it again: the range is read back from the text, so a view
    // can still ask for a block that was dropped. The bounds start as 0, and an empty range gives
    // a block without lines.
    unsigned low = 0, high = 0;
    parseRangeText(name, &low, &high);
    return buildBlock(low, high, name);
}

void KVAXDebugger::clearDisassemblyCache()
{
    disassemblyBlocks.clear();
    // currentBlock points into the map without owning anything, so it must be reset whenever the
    // blocks go.
    currentBlock = nullptr;
}

DisassemblyBlock* KVAXDebugger::buildBlock(unsigned low, unsigned high, const QString& name)
{
    // A block that the new one covers goes; one that only overlaps it stays.
    for (auto it = disassemblyBlocks.begin(); it != disassemblyBlocks.end();) {
        // The bounds start as an inverted range, 1 to 0, before the name is parsed into them.
        // erase returns the next iterator, so the loop advances itself only when the block stays.
        unsigned l = 1, h = 0;
        parseRangeText(it->first, &l, &h);
        if (l >= low && h <= high)
            it = disassemblyBlocks.erase(it);
        else
            ++it;
    }
    auto owned = std::make_unique<DisassemblyBlock>();
    // The map owns the block; the returned pointer is borrowed and lasts until a wider block
    // replaces it or the cache is cleared.
    DisassemblyBlock* block = owned.get();
    disassemblyBlocks[name] = std::move(owned);
    currentBlock = block;
    // One read for the whole range lets readCodeWord serve the instruction words from the cache
    // instead of going to the target for each.
    if (low < high)
        fillCodeCache(low, high - low);

    const bool showSource = setting(&EnvironmentSettings::debuggerDisassemblyShowSource);
    const bool showLabels = setting(&EnvironmentSettings::debuggerDisassemblyShowLabels);
    KVAXModuleIndex* index = moduleIndex();
    QString lastFile;
    QStringList sourceLines;
    int nextLine = 1;
    uint32_t lineNumber = 1;
    // Source and label lines go through here: they take a line number but get no address range, so
    // only instruction lines map to addresses. lineNumber is at all times the number of the line
    // to be appended next.
    auto append = [&](const QString& text) {
        block->lines.append(text);
        ++lineNumber;
    };
    while (low < high) {
        uint32_t start = 0, size = 0;
        QString file;
        int line = 0;
        // Source is shown only where a line's address range begins at this instruction; otherwise
        // the same line would repeat above each of its instructions.
        if (showSource && index && index->sourceMapping().locusRangeOfAddress(low, start, size) && start == low &&
            index->sourceMapping().lineOfAddress(low, file, line)) {
            if (file != lastFile) {
                lastFile = file;
                nextLine = 1;
                sourceLines = index->sourceMapping().lineTable(file);
            }
            if (nextLine < line) {
                if (line - nextLine > 4)
                    nextLine = line - 4;
                for (int l = nextLine; l < line; ++l)
                    if (const QString text = sourceLines.value(l - 1); !text.isEmpty())
                        append(text);
            }
            if (const QString text = sourceLines.value(line - 1); !text.isEmpty())
                append(text);
            nextLine = line + 1;
        } else if (showLabels && index) {
            if (KVAXSymbol* f = index->functionAt(low, true))
                append(QLatin1Char('<') + symbolName(f) + QLatin1Char('>'));
        }
        int length = 2;
        bool hasTarget = false;
        unsigned branch = 0;
        // The text from disassemble lasts only until its next call, so it is copied into a QString
        // at once.
        QString text =
            QChar(0xA0) + QStringLiteral("\t") + QString::fromLatin1(disassemble(low, &length, &hasTarget, &branch));
        if (hasTarget && showLabels && index)
            if (KVAXSymbol* f = index->functionAt(branch, true))
                text += QStringLiteral(" <") + symbolName(f) + QLatin1Char('>');
        block->lines.append(text);
        block->lineMap.add(lineNumber, low, (uint32_t)length);
        ++lineNumber;
        // A length of zero or less, or a sum that wraps past the top of the address space, ends
        // the block; otherwise the loop would never finish.
        low = length > 0 && low + (unsigned)length > low ? low + (unsigned)length : high;
    }
    block->lineMap.sort();
    return block;
}

// ---- the code cache

void KVAXDebugger::fillCodeCache(unsigned address, unsigned size)
{
    if (codeCache.base == address && codeCache.size == size && codeCache.bytes.size() == size)
        return;
    TargetInterface* t = target();
    TargetMemoryInterface* code = t ? t->memory() : nullptr;
    // The vector starts out zeroed, so without a target or code memory the range reads as zeros.
    std::vector<uint8_t> bytes(size);
    if (code && size)
        code->read(address, size, bytes.data());
    codeCache.base = address;
    codeCache.size = size;
    codeCache.bytes = std::move(bytes);
}

void KVAXDebugger::setCodeCache(unsigned address, unsigned size, const uint8_t* bytes)
{
    codeCache.base = address;
    codeCache.size = size;
    // Copies the bytes, so the caller's buffer need not last beyond the call.
    codeCache.bytes.assign(bytes, bytes + size);
}

uint16_t KVAXDebugger::readCodeWord(unsigned address)
{
    // Both bytes of the word must lie in the cache: with base 0x4400 and size 4, 0x4402 is served
    // from it and 0x4403 is not. The sums are 64 bits wide so that they cannot wrap at the top of
    // the address space.
    if (address >= codeCache.base && (uint64_t)address + 1 < (uint64_t)codeCache.base + codeCache.size)
        return readTargetUint16(codeCache.bytes.data(), address - codeCache.base, bigEndian != 0);
    TargetInterface* t = target();
    if (!monitor() || !t->memory())
        return 0;
    return t->memory()->readUint16(address);
}

// ---- memory windows

unsigned KVAXDebugger::bytesAvailable(const QString& space, unsigned address)
{
    TargetMemoryInterface* memory = memoryOfSpace(space);
    const MemoryRange* r = memory ? memory->memoryRanges()->find(address) : nullptr;
    // Up to and with the range's last byte: the reset vector's high byte at 0xFFFF is memory too.
    return r ? (unsigned)std::min<uint64_t>(uint64_t(r->high) - address + 1, 0xFFFFFFFFu) : 0;
}

void KVAXDebugger::dumpMemory(const QString& space, unsigned address, unsigned size, unsigned width, bool typed,
                              MemoryDump* dump)
{
    TargetMemoryInterface* memory = memoryOfSpace(space);
    if (!memory || !dump || width == 0)
        return;
    // The size is cut using the address as asked for, before it is aligned down. Alignment only
    // moves the start lower, so the dump cannot run past the end of the range.
    size = std::min(size, bytesAvailable(space, address));
    // The mask works because both widths are powers of two: with width 4, 0x203 becomes 0x200.
    if (typed && (width == 2 || width == 4))
        address &= ~(width - 1);
    // A partial value at the end is dropped: 10 bytes at width 4 give 2 values. beginDump is
    // called even for a count of 0, so the view still learns that it is empty.
    const unsigned count = size / width;
    dump->beginDump(address, memory->addressDigits(), width, count);
    // Typed values are fetched as whole elements through the memory interface. Untyped ones are
    // read as plain bytes and put together below in the debugger's own byte order.
    if (typed) {
        if (width == 1) {
            std::vector<uint8_t> bytes(size);
            if (size)
                memory->read(address, size, bytes.data());
            for (unsigned i = 0; i < count; ++i)
                dump->dumpValue(address + i, bytes[i]);
        } else if (width == 2) {
            std::vector<uint16_t> values(count);
            if (count)
                memory->readUint16s(address, count, values.data());
            for (unsigned i = 0; i < count; ++i)
                dump->dumpValue(address + 2 * i, values[i]);
        } else if (width == 4) {
            std::vector<uint32_t> values(count);
            if (count)
                memory->readUint32s(address, count, values.data());
            for (unsigned i = 0; i < count; ++i)
                dump->dumpValue(address + 4 * i, values[i]);
        }
        return;
    }
    std::vector<uint8_t> bytes(size);
    if (size)
        memory->read(address, size, bytes.data());
    // A wider column still advances by its full width, but no more than 8 of its bytes go into one
    // conversion.
    const int unit = (int)std::min(width, 8u);
    for (unsigned i = 0; i < count; ++i)
        dump->dumpValue(address + i * width,
                        (unsigned)readTargetInteger(bytes.data(), i * width, unit, bigEndian != 0));
}

// Unlike dumpMemory, this does not cut the size to the memory range. The result is the size passed
// in whenever the space exists, and 0 when it does not.
unsigned KVAXDebugger::writeMemory(const QString& space, unsigned address, unsigned size, const void* data)
{
    TargetMemoryInterface* memory = memoryOfSpace(space);
    if (!memory)
        return 0;
    if (size)
        memory->write(address, size, static_cast<const uint8_t*>(data));
    return size;
}

unsigned KVAXDebugger::readMemory(const QString& space, unsigned address, unsigned size, void* data)
{
    TargetMemoryInterface* memory = memoryOfSpace(space);
    if (!memory)
        return 0;
    if (size)
        memory->read(address, size, static_cast<uint8_t*>(data));
    return size;
}

int KVAXDebugger::writeValue(const QString& space, unsigned address, unsigned value, unsigned size)
{
    uint8_t bytes[8] = {};
    // The limit matches the buffer above. With bigEndian 0, the value 0x1234 at size 2 is written
    // as the bytes 34 12.
    size = std::min(size, 8u);
    if (size)
        writeTargetInteger(bytes, 0, value, (int)size, bigEndian != 0);
    return (int)writeMemory(space, address, size, bytes);
}

// ---- execution counts and trace

bool KVAXDebugger::supportsExecutionCounts()
{
    HMonitor* m = monitor();
    return m && m->supportsExecutionCounts();
}

void KVAXDebugger::clearExecutionCounts()
{
    if (HMonitor* m = monitor())
        m->clearExecutionCounts();
}

void KVAXDebugger::setCountingOption(bool on)
{
    if (HMonitor* m = monitor())
        m->setCountingOption(on);
}

bool KVAXDebugger::countingOption()
{
    HMonitor* m = monitor();
    return m && m->countingOption();
}

void KVAXDebugger::rewindExecutionCounts()
{
    if (HMonitor* m = monitor())
        m->rewindExecutionCounts();
}

bool KVAXDebugger::nextExecutionCount(debugMode* mode, int reserved, QString* file, int* line, unsigned* address,
                                      QString* function, unsigned* count, unsigned* extra)
{
    HMonitor* m = monitor();
    if (!m)
        return false;
    uint32_t a = 0, c = 0, x = 0;
    // Addresses that cannot be placed in any view are skipped, so one call may use up several of
    // the monitor's entries. The outputs for address and counts are written only for the entry
    // returned.
    while (m->nextExecutionCount(&a, &c, &x)) {
        if (!locateAddress(mode, a, reserved, file, function, line))
            continue;
        *address = a;
        *count = c;
        *extra = x;
        return true;
    }
    return false;
}

int KVAXDebugger::traceModes()
{
    HMonitor* m = monitor();
    return m ? m->traceModes() : 0;
}

void KVAXDebugger::clearTrace()
{
    if (HMonitor* m = monitor())
        m->clearTrace();
}

void KVAXDebugger::setTraceEnabled(bool on)
{
    if (HMonitor* m = monitor())
        m->setTraceEnabled(on);
}

bool KVAXDebugger::traceEnabled()
{
    HMonitor* m = monitor();
    return m && m->traceEnabled();
}

void KVAXDebugger::setTraceWrap(bool wrap)
{
    if (HMonitor* m = monitor())
        m->setTraceWrap(wrap);
}

bool KVAXDebugger::traceWraps()
{
    HMonitor* m = monitor();
    return m && m->traceWraps();
}

void KVAXDebugger::setTraceMode(int mode)
{
    if (HMonitor* m = monitor())
        m->setTraceMode(mode);
}

int KVAXDebugger::traceMode()
{
    HMonitor* m = monitor();
    return m ? m->traceMode() : 0;
}

void KVAXDebugger::rewindTrace()
{
    // Remembered disassembly places hold line numbers of blocks as they were built, and blocks
    // rebuilt with other display settings number their lines differently, so each walk starts
    // afresh.
    tracedInstructions.clear();
    if (HMonitor* m = monitor())
        m->rewindTrace();
}

bool KVAXDebugger::nextTraceEntry(debugMode* mode, int reserved, QString* file, int* line, unsigned* address,
                                  QString* function, unsigned* cycles, QString* text)
{
    HMonitor* m = monitor();
    KVAXModuleIndex* index = moduleIndex();
    uint32_t a = 0, value = 0, c = 0;
    // The monitor is asked last, so no trace entry is used up when there is no program to explain
    // it.
    if (!m || !index || !m->nextTraceEntry(&a, &value, &c))
        return false;
    // The remembered texts and places belong to one program's index; a different index makes them
    // all invalid, even in the middle of a walk.
    if (index != tracedIndex) {
        tracedInstructions.clear();
        tracedIndex = index;
    }
    text->clear();
    *cycles = c;
    // The mode fills the upper 32 bits and the address the lower, so the two cannot collide. The
    // key uses the mode asked for, not the one found, because locateAddress may change the latter
    // to disassembly.
    const uint64_t key = uint64_t(uint32_t(*mode)) << 32 | a;
    auto found = tracedInstructions.find(key);
    if (found == tracedInstructions.end()) {
        TracedInstruction t;
        t.mode = *mode;
        // Addresses without an instruction are remembered too, with code left false, so repeated
        // data accesses also skip this lookup.
        if (KVAXInsn* item = index->insnAt(a)) {
            t.code = true;
            t.text = QString::fromStdString(item->listingText());
            locateAddress(&t.mode, a, reserved, &t.file, &t.function, &t.line);
        }
        found = tracedInstructions.emplace(key, std::move(t)).first;
    }
    if (const TracedInstruction& t = found->second; t.code) {
        *address = a;
        *text = t.text;
        *mode = t.mode;
        *file = t.file;
        *function = t.function;
        *line = t.line;
        return true;
    }
    *text = QStringLiteral("address:0x%1 data:0x%2").arg(a, 0, 16).arg(value, 0, 16);
    function->clear();
    *line = 0;
    *address = 0;
    return true;
}
