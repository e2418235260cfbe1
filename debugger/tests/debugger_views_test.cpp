// The debugger's views and bookkeeping over the session program on the simulator: memory windows
// up to a range's last byte, disassembly blocks and their names, the disassembler against
// mspdebug's, breakpoints that share an address, and the unwinder's saved registers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QDir>
#include <QTemporaryDir>

#include "core/settings/environment_settings.h"
#include "objformat/kvax/kvax.h"
#include "testsupport/msp430_table.h"
#include "objformat/services/kvax_module_index.h"
#include "session_support.h"

using namespace sessionprogram;
using sessiontest::Session;

namespace {

// The program's sources carry names relative to the directory they were built in.
struct InBuildDirectory {
    explicit InBuildDirectory(const QString& dir) : was(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~InBuildDirectory() { QDir::setCurrent(was); }
    QString was;
};

class Dump : public MemoryDump {
public:
    void beginDump(unsigned a, int digits, unsigned w, unsigned n) override
    {
        address = a;
        addressDigits = digits;
        width = w;
        count = n;
    }
    void dumpValue(unsigned a, unsigned value) override { values.emplace_back(a, value); }
    unsigned address = 0, width = 0, count = 0;
    int addressDigits = 0;
    std::vector<std::pair<unsigned, unsigned>> values;
};

TEST_F(Session, MemoryWindowsReachTheLastByteOfARange)
{
    const struct {
        unsigned address;
        unsigned available;
    } rows[] = {{0xFFFF, 1}, {0xFFFE, 2}, {0x9FF, 1}, {0x200, 0x800}, {0xA00, 0}, {0x1100, 0xEF00}};
    for (const auto& r : rows)
        EXPECT_EQ(debugger.bytesAvailable(QString(), r.address), r.available) << std::hex << r.address;

    // The reset vector's high byte shows.
    target->memory()->writeUint16(0xFFFE, 0x4000);
    Dump bytes;
    debugger.dumpMemory(QString(), 0xFFFE, 16, 1, false, &bytes);
    ASSERT_EQ(bytes.values.size(), 2u);
    EXPECT_EQ(bytes.values[1], std::make_pair(0xFFFFu, 0x40u));

    // A typed 16-bit dump from an odd address starts at the word that holds it.
    target->memory()->writeUint16(0x200, 0x1234);
    target->memory()->writeUint16(0x202, 0xABCD);
    Dump words;
    debugger.dumpMemory(QString(), 0x201, 4, 2, true, &words);
    EXPECT_EQ(words.address, 0x200u);
    EXPECT_EQ(words.count, 2u);
    ASSERT_EQ(words.values.size(), 2u);
    EXPECT_EQ(words.values[0], std::make_pair(0x200u, 0x1234u));
    EXPECT_EQ(words.values[1], std::make_pair(0x202u, 0xABCDu));

    // Untyped units decode least significant byte first.
    Dump untyped;
    debugger.dumpMemory(QString(), 0x200, 4, 4, false, &untyped);
    ASSERT_EQ(untyped.values.size(), 1u);
    EXPECT_EQ(untyped.values[0].second, 0xABCD1234u);

    EXPECT_EQ(debugger.writeValue(QString(), 0x204, 0x00C0FFEE, 2), 2);
    EXPECT_EQ(target->memory()->readUint16(0x204), 0xFFEEu);
}

TEST_F(Session, AddressesWithoutSourceGetDisassemblyBlocks)
{
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::Source;
    QString file, function;
    int line = -1;
    ASSERT_TRUE(debugger.locateAddress(&mode, 0xFFF0, 0, &file, &function, &line));
    EXPECT_EQ(mode, SymbolicDebuggerInterface::Disassembly);
    EXPECT_EQ(file, QStringLiteral("0xff28-0xffff"));

    // Blocks that only overlap are both kept; one that covers them replaces both.
    QString name;
    ASSERT_TRUE(debugger.disassemblyLineOf(0x5000, &name, &line));
    EXPECT_EQ(name, QStringLiteral("0x4f38-0x50c8"));
    ASSERT_TRUE(debugger.disassemblyLineOf(0x5100, &name, &line));
    EXPECT_EQ(name, QStringLiteral("0x5038-0x51c8"));
    ASSERT_TRUE(debugger.disassemblyLineOf(0x5000, &name, &line));
    EXPECT_EQ(name, QStringLiteral("0x4f38-0x50c8"));
    std::vector<uint8_t> nops(0x300);
    for (size_t i = 0; i < nops.size(); i += 2) {
        nops[i] = 0x03;
        nops[i + 1] = 0x43;
    }
    debugger.writeMemory(QString(), 0x4F00, (unsigned)nops.size(), nops.data());
    QStringList lines;
    ASSERT_TRUE(debugger.sourceText(SymbolicDebuggerInterface::Disassembly, QStringLiteral("0x4f00-0x5200"), &lines));
    EXPECT_EQ(lines.size(), 0x300 / 2);
    EXPECT_EQ(lines.value(2), QStringLiteral("\u00a0\t 0343                      NOP"));
    EXPECT_EQ(
        debugger.addressOfLine(SymbolicDebuggerInterface::Disassembly, QString(), QStringLiteral("0x4f00-0x5200"), 3),
        0x4F04);
    for (unsigned a : {0x5000u, 0x5100u}) {
        ASSERT_TRUE(debugger.disassemblyLineOf(a, &name, &line));
        EXPECT_EQ(name, QStringLiteral("0x4f00-0x5200")) << "the older blocks inside it are gone";
        EXPECT_EQ(line, int(a - 0x4F00) / 2 + 1);
    }

    // The program's own addresses stay with their source.
    mode = SymbolicDebuggerInterface::Source;
    ASSERT_TRUE(debugger.locateAddress(&mode, 0x4068, 0, &file, &function, &line));
    EXPECT_EQ(mode, SymbolicDebuggerInterface::Source);
    EXPECT_EQ(line, lineOf("double"));
    EXPECT_EQ(function, QStringLiteral("level2"));
    EXPECT_EQ(debugger.addressOfLine(SymbolicDebuggerInterface::Source, QString(), file, lineOf("catch")), 0x404E);
    EXPECT_EQ(debugger.lineOfAddress(SymbolicDebuggerInterface::Source, 0x404E, 0, &file), lineOf("catch"));
    // Source names are compared as the assembler wrote them, "\" taken as "/".
    QString windows = file;
    windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_EQ(debugger.addressOfLine(SymbolicDebuggerInterface::Source, QString(), windows, lineOf("catch")), 0x404E);
    EXPECT_EQ(debugger.addressOfLine(SymbolicDebuggerInterface::Source, QString(), file.toUpper(), lineOf("catch")),
              -1);
}

// The two disassembly settings: source lines (with up to four lines before the first) over the
// instructions they made, or the labels of functions and of call targets.
TEST_F(Session, DisassemblyShowsSourceOrLabelsAsSet)
{
    InBuildDirectory cd(directory->path());
    QTemporaryDir dir;
    EnvironmentSettings settings(dir.filePath(QStringLiteral("settings.ini")));
    settings.defineOptions(QStringLiteral(KV_BINARY_DIR));
    EnvironmentSettings::setInstance(&settings);
    struct Restore {
        ~Restore() { EnvironmentSettings::setInstance(nullptr); }
    } restore;
    const QString block = QStringLiteral("0x400a-0x4016");  // main: MOV #3, R12; MOV #0x1111, R10; CALL #level1
    auto linesOf = [&](bool source, bool labels) {
        settings.debuggerDisassemblyShowSource()->setValue(source);
        settings.debuggerDisassemblyShowLabels()->setValue(labels);
        debugger.clearDisassemblyCache();
        QStringList lines;
        EXPECT_TRUE(debugger.sourceText(SymbolicDebuggerInterface::Disassembly, block, &lines));
        return lines;
    };
    auto isInstruction = [](const QString& line) { return line.startsWith(QChar(0xA0)); };

    const QStringList plain = linesOf(false, false);
    ASSERT_EQ(plain.size(), 3);
    for (const QString& line : plain)
        EXPECT_TRUE(isInstruction(line)) << line.toStdString();
    EXPECT_FALSE(plain[2].contains(QLatin1Char('<')));

    const QStringList labelled = linesOf(false, true);
    ASSERT_EQ(labelled.size(), 4);
    EXPECT_EQ(labelled[0], QStringLiteral("<main>"));
    EXPECT_TRUE(labelled[3].endsWith(QLatin1String(" <level1>"))) << labelled[3].toStdString();

    // Four lines before main's first (the empty one left out), then each line over its instruction.
    const QStringList source = QString::fromLatin1(kSource).split(QLatin1Char('\n'));
    const int first = lineOf("first");
    const QStringList withSource = linesOf(true, false);
    QStringList expected;
    for (int l = first - 4; l <= first; ++l)
        if (!source[l - 1].isEmpty())
            expected << source[l - 1];
    ASSERT_EQ(expected.size(), 4);
    ASSERT_EQ(withSource.size(), 4 + 1 + 2 * 2);
    EXPECT_EQ(withSource.mid(0, 4), expected);
    EXPECT_TRUE(isInstruction(withSource[4]));
    EXPECT_EQ(withSource[5], source[first]);
    EXPECT_EQ(withSource[7], source[first + 1]);
    EXPECT_TRUE(isInstruction(withSource[8]));
    // Lines map back to the instructions under them.
    EXPECT_EQ(debugger.addressOfLine(SymbolicDebuggerInterface::Disassembly, QString(), block, 5), 0x400A);
    EXPECT_EQ(debugger.addressOfLine(SymbolicDebuggerInterface::Disassembly, QString(), block, 9), 0x4012);
    EXPECT_EQ(debugger.addressOfLine(SymbolicDebuggerInterface::Disassembly, QString(), block, 6), -1);
}

// The interleaved listing maps lines and addresses both ways, as the source does.
TEST_F(Session, InterleavedLinesMapBothWays)
{
    InBuildDirectory cd(directory->path());
    const QString file = mainFile();
    int line = debugger.lineOfAddress(SymbolicDebuggerInterface::Interleaved, 0x400A, 0, nullptr);
    ASSERT_GT(line, 0);
    QStringList lines;
    ASSERT_TRUE(debugger.sourceText(SymbolicDebuggerInterface::Interleaved, file, &lines));
    ASSERT_GE(lines.size(), line);
    EXPECT_EQ(debugger.addressOfLine(SymbolicDebuggerInterface::Interleaved, QString(), file, line), 0x400A);
    EXPECT_FALSE(debugger.sourceText(SymbolicDebuggerInterface::Source, file, &lines));
}

// Our instruction texts and lengths against mspdebug's disassembler over the program's code.
TEST_F(Session, DisassemblyAgreesWithMspdebug)
{
    if (!testsupport::onPath("mspdebug"))
        GTEST_SKIP() << "mspdebug is not installed";
    constexpr uint32_t kCodeStart = 0x4000, kCodeEnd = 0x4070;
    std::map<uint32_t, uint8_t> image;
    for (uint32_t a = kCodeStart; a < kCodeEnd; ++a)
        image[a] = target->memory()->readUint8(a);
    char command[32];
    std::snprintf(command, sizeof command, "dis 0x%x %u", kCodeStart, kCodeEnd - kCodeStart);
    const std::map<uint32_t, std::string> theirs = table::parseDisassembly(table::mspdebug(image, {command}));
    ASSERT_FALSE(theirs.empty());

    // mspdebug names the emulated instructions; these are the forms we print instead.
    const std::map<std::string, std::string> emulated = {
        {"CLR R13", "MOV #0, R13"},
        {"RLA R12", "ADD R12, R12"},
        {"INC R12", "ADD #1, R12"},
        {"TST &0x200", "CMP #0, &0x200"},
        {"BR", "MOV"},
        {"JNE", "JNZ"},
        {"JEQ", "JZ"},
    };
    std::map<uint32_t, std::string> ours;
    for (uint32_t a = kCodeStart; a < kCodeEnd;) {
        int length = 0;
        bool hasTarget = false;
        unsigned jump = 0;
        const std::string line = debugger.disassemble(a, &length, &hasTarget, &jump);
        ASSERT_GE(line.size(), 27u);
        ours[a] = line.substr(27);
        a += (uint32_t)length;
    }
    std::vector<uint32_t> ourAddresses, theirAddresses;
    for (const auto& [a, t] : ours)
        ourAddresses.push_back(a);
    for (const auto& [a, t] : theirs)
        theirAddresses.push_back(a);
    EXPECT_EQ(ourAddresses, theirAddresses) << "instruction lengths differ";
    for (const auto& [a, text] : ours) {
        auto it = theirs.find(a);
        if (it == theirs.end())
            continue;
        std::string expected = table::normalise(it->second, a);
        for (const auto& [alias, form] : emulated) {
            const std::string n = table::normalise(alias, a);
            if (expected == n || expected.rfind(n + " ", 0) == 0)
                expected = table::normalise(form, a) + expected.substr(n.size());
        }
        EXPECT_EQ(table::normalise(text, a), expected) << std::hex << a;
    }

    // The hex columns hold the words as they lie in memory, and a call names its target.
    int length = 0;
    bool hasTarget = false;
    unsigned callee = 0;
    const std::string start = debugger.disassemble(0x4000, &length, &hasTarget, &callee);
    EXPECT_EQ(start, " 3140000a                  MOV.W #0x0a00, SP");
    EXPECT_EQ(length, 4);
    EXPECT_FALSE(hasTarget);
    debugger.disassemble(0x4004, &length, &hasTarget, &callee);
    EXPECT_TRUE(hasTarget);
    EXPECT_EQ(callee, 0x400Au);
}

// Words that are no MSP430 instruction and the Format II gaps.
TEST_F(Session, DisassemblerMarksWordsWithoutAnInstruction)
{
    const struct {
        uint16_t word;
        const char* text;
    } rows[] = {{0x0FFF, ""},
                {0x1400, ""},
                {0x10C5, "???????? R5"},
                {0x11C0, "???????? PC"},
                {0x12C0, "???????? PC"},
                {0x1300, "RETI "},
                {0x4130, "RET"},
                {0x4135, "POP.W R5"},
                {0x4175, "POP.B R5"},
                {0xC232, "DINT"},
                {0x3FFF, "JMP 0x1100"},
                {0x2000, "JNZ 0x1102"}};
    for (const auto& r : rows) {
        target->memory()->writeUint16(0x1100, r.word);
        int length = 0;
        bool hasTarget = false;
        unsigned jump = 0;
        const std::string line = debugger.disassemble(0x1100, &length, &hasTarget, &jump);
        EXPECT_EQ(length, 2) << std::hex << r.word;
        EXPECT_EQ(line.size() > 27 ? line.substr(27) : std::string(), r.text) << std::hex << r.word;
    }
    target->memory()->writeUint16(0x1100, 0x1340);
    int length = 0;
    bool hasTarget = false;
    unsigned jump = 0;
    EXPECT_STREQ(debugger.disassemble(0x1100, &length, &hasTarget, &jump), " ????????");
}

TEST_F(Session, BreakpointsSharingAnAddressCanEachBeCleared)
{
    const QString file = mainFile();
    const int line = lineOf("call2");
    DebuggerBreakpoint* first = debugger.setSourceBreakpoint(SymbolicDebuggerInterface::Source, QString(), file, line,
                                                             false, false, TargetBreakpoint::Stop, 0);
    DebuggerBreakpoint* again = debugger.setSourceBreakpoint(SymbolicDebuggerInterface::Source, QString(), file, line,
                                                             false, false, TargetBreakpoint::Stop, 0);
    EXPECT_EQ(first, again) << "a second line breakpoint on the address is the same one";
    EXPECT_EQ(target->breakpointCount(), 1);
    DebuggerBreakpoint* found = nullptr;
    ASSERT_TRUE(debugger.userBreakpointAtLine(SymbolicDebuggerInterface::Source, QString(), file, line, &found));
    EXPECT_EQ(found, first);

    // An expression breakpoint at the same address is a handle of its own with its own trigger.
    DebuggerBreakpoint* counted = debugger.setExpressionBreakpoint(nullptr, QStringLiteral("0x401a"), 0, false, false,
                                                                   0, TargetBreakpoint::Stop, 2, false, false);
    ASSERT_NE(counted, nullptr);
    EXPECT_NE(counted, first);
    EXPECT_EQ(target->breakpointCount(), 2);
    EXPECT_EQ(debugger.breakpointCountIn(false), 2);
    debugger.goFrom(0x4000, 0);
    ASSERT_TRUE(pollUntilReported());
    EXPECT_EQ(debugger.stopBreakpoint(), first);
    debugger.deleteBreakpoint(first);
    EXPECT_EQ(target->breakpointCount(), 1);
    debugger.deleteBreakpoint(counted);
    EXPECT_EQ(target->breakpointCount(), 0) << "no trigger is left that the debugger cannot remove";
    debugger.deleteBreakpoint(counted);  // deleted already: nothing happens
    EXPECT_EQ(debugger.breakpointCountIn(false), 0);

    EXPECT_THROW(debugger.setSourceBreakpoint(SymbolicDebuggerInterface::Source, QString(), file, 2, false, false,
                                              TargetBreakpoint::Stop, 0),
                 DebuggerBreakpointFailure);
    EXPECT_THROW(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("1 +"), 0, false, false, 0,
                                                  TargetBreakpoint::Stop, 0, false, false),
                 DebuggerBreakpointFailure);

    // A handle forgotten by the end of the session stays harmless.
    DebuggerBreakpoint* stale = debugger.setSourceBreakpoint(SymbolicDebuggerInterface::Source, QString(), file, line,
                                                             false, false, TargetBreakpoint::Stop, 0);
    debugger.endSession();
    debugger.deleteBreakpoint(stale);
    EXPECT_EQ(target->breakpointCount(), 0);
}

// level1 saves R10 below its return address; a function type says so, and each outer frame gets
// the registers its callee saved, not those of frame 0.
TEST_F(Session, UnwindingRestoresSavedRegistersFrameByFrame)
{
    KVAXModuleIndex* index = debugger.moduleIndex();
    ASSERT_NE(index, nullptr);
    KVAXSymbol* level1 = index->functionAt(0x4056, true);
    ASSERT_NE(level1, nullptr);
    auto* type = new KVAXFunctionType;
    type->frameB = -2;       // R10 lies just below the return address
    type->frameC = 1 << 10;  // R10
    KVAXType* was = level1->type;
    level1->type = type;

    ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("level3"), 0, false, true, 0,
                                               TargetBreakpoint::Stop, 0, false, false),
              nullptr);
    debugger.goFrom(0x4000, 0);
    ASSERT_TRUE(pollUntilReported());
    ASSERT_GE(debugger.frameCount(), 4);
    // Frame 0 is level3 (R10 = 3, copied from R12 by level1); level1's caller, main, had 0x1111.
    EXPECT_EQ(debugger.frameAt(0)->registers->value(10), 3u);
    EXPECT_EQ(debugger.frameAt(1)->registers->value(10), 3u);
    EXPECT_EQ(debugger.frameAt(2)->registers->value(10), 3u);
    EXPECT_EQ(debugger.frameAt(3)->registers->pc(), 0x4016u);
    EXPECT_EQ(debugger.frameAt(3)->registers->value(10), 0x1111u);
    if (debugger.frameCount() > 4) {
        EXPECT_EQ(debugger.frameAt(4)->registers->value(10), 0x1111u) << "restored frame by frame";
    }
    level1->type = was;  // the type stays in the module's pool
}

}  // namespace

namespace {

// A function that saves three registers, each with a value of its own, before it calls a leaf.
const char* const kSavingSource = R"(; Saved registers for the unwinder.
 .text
 .PUBLIC start, done, outer, inner
start:
 MOV #0x0A00, SP
 MOV #0x1111, R8
 MOV #0x2222, R9
 MOV #0x3333, R10
 CALL #outer
done:
 JMP done

outer .PROC
 PUSH R10
 PUSH R9
 PUSH R8
 MOV #0xAAAA, R8
 MOV #0xBBBB, R9
 MOV #0xCCCC, R10
 CALL #inner
 POP R8
 POP R9
 POP R10
 RET
 .ENDPROC

inner .PROC
 NOP
 RET
 .ENDPROC
)";

struct SavingProgram {
    static QString build(const QString& dir)
    {
        return debuggerfixture::buildProgram(QStringLiteral(KV_BINARY_DIR "/bin"), dir, {{"saving", kSavingSource}},
                                             QStringLiteral("saving.kvx"));
    }
    static constexpr const char* kFile = "saving.kvx";
    static constexpr const char* kSource = "saving.s43";
};

using SavingSession = sessiontest::SessionOf<SavingProgram>;

// outer's function type says where R8, R9 and R10 lie (from 6 bytes below its return address up, in
// register order); the caller's frame gets each from its own slot.
TEST_F(SavingSession, EachSavedRegisterComesFromItsOwnSlot)
{
    KVAXModuleIndex* index = debugger.moduleIndex();
    ASSERT_NE(index, nullptr);
    unsigned outerAddress = 0, innerAddress = 0, doneAddress = 0;
    ASSERT_TRUE(debugger.findSymbolAddress(QStringLiteral("outer"), &outerAddress));
    ASSERT_TRUE(debugger.findSymbolAddress(QStringLiteral("inner"), &innerAddress));
    ASSERT_TRUE(debugger.findSymbolAddress(QStringLiteral("done"), &doneAddress));
    KVAXSymbol* outer = index->functionAt(outerAddress, true);
    ASSERT_NE(outer, nullptr);
    auto* type = new KVAXFunctionType;
    type->frameB = -6;
    type->frameC = (1 << 8) | (1 << 9) | (1 << 10);
    KVAXType* was = outer->type;
    outer->type = type;

    ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("inner"), 0, false, true, 0,
                                               TargetBreakpoint::Stop, 0, false, false),
              nullptr);
    debugger.goFrom(0x4000, 0);
    ASSERT_TRUE(pollUntilReported());
    ASSERT_EQ(debugger.frameAt(0)->registers->pc(), innerAddress);
    ASSERT_GE(debugger.frameCount(), 3);
    const struct {
        int frame;
        uint32_t r8, r9, r10;
    } rows[] = {
        {0, 0xAAAA, 0xBBBB, 0xCCCC},  // inner
        {1, 0xAAAA, 0xBBBB, 0xCCCC},  // outer, which inner saved nothing of
        {2, 0x1111, 0x2222, 0x3333},  // start, with what outer saved
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.frame);
        const TargetRegisterInterface* regs = debugger.frameAt(r.frame)->registers;
        EXPECT_EQ(regs->value(8), r.r8);
        EXPECT_EQ(regs->value(9), r.r9);
        EXPECT_EQ(regs->value(10), r.r10);
    }
    EXPECT_EQ(debugger.frameAt(2)->registers->pc(), doneAddress);
    EXPECT_EQ(debugger.frameAt(2)->registers->sp(), 0xA00u);
    outer->type = was;  // the type stays in the module's pool
}

}  // namespace
