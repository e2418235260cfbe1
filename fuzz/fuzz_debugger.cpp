// A watch or breakpoint expression typed by the user, over the debugger's fixture program (built at
// start by the azmo and lenko beside this program) and a memory double of its bytes: the input is
// lexed, parsed and evaluated in one of four contexts (none, a source line, a frame, both), its
// tree printed and its value shown in every radix and read back from text. Only ParserException may
// come out; assignments are undone before the next input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QTemporaryDir>

#include "targets/registers/msp430registers.h"
#include "testsupport/debugger_test_support.h"
#include "testsupport/fixture_program.h"
#include "objformat/services/kvax_services.h"

namespace {

struct Fixture {
    Fixture()
    {
        const QString failure = debuggerfixture::buildFixture(QString(), dir.path());
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "fuzz_debugger: %s\n", failure.toLocal8Bit().constData());
            std::abort();
        }
        module = loadKVAXModule(FilePath(dir.filePath("fixture.kvx")));
        evaluator.setProgram(getKVAXModuleIndex(QStringLiteral("fixture.kvx"), module));
        evaluator.memory.loadSections(*module);
        std::copy(std::begin(debuggerfixture::kRecordBytes), std::end(debuggerfixture::kRecordBytes),
                  evaluator.memory.image.begin() + debuggerfixture::kRecs);
        image = evaluator.memory.image;
        initial.values[0] = debuggerfixture::kInner;
        initial.values[1] = 0x9F0;
        initial.values[2] = 0x0105;
        initial.values[4] = debuggerfixture::kTable;
        initial.values[5] = 2;
    }

    QTemporaryDir dir;
    std::shared_ptr<KVAXModule> module;
    debuggertest::TestEvaluator evaluator;
    std::vector<uint8_t> image;
    MSP430Registers initial{false};
};

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

}  // namespace

// AddressSanitizer keeps the call stack of every allocation for good; under a recursive-descent
// parser and evaluator nearly every stack differs, so that record (not this program's heap) would grow
// past the memory limit within minutes. Short stacks and a smaller quarantine keep it bounded.
extern "C" const char* __asan_default_options() { return "malloc_context_size=3:quarantine_size_mb=32"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture* fixture = new Fixture;
    if (size < 1 || size > 4096)
        return 0;
    debuggertest::TestEvaluator& e = fixture->evaluator;
    std::copy(fixture->image.begin(), fixture->image.end(), e.memory.image.begin());
    // A live frame holds the target's own registers; any other frame owns a copy.
    const bool live = (data[0] & 4) != 0;
    MSP430Registers targetRegisters = fixture->initial;
    DebugFrame frame(live ? &targetRegisters : new MSP430Registers(fixture->initial), live);
    DebugContext context;
    if (data[0] & 1)
        context.frame = &frame;
    if (data[0] & 2) {
        context.file = QStringLiteral("main.s43");
        context.line = debuggerfixture::kLineInMain + (data[0] >> 4) - 8;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, (qsizetype)size - 1);
    try {
        e.setContext(&context);
        int end = 0;
        std::unique_ptr<Expression> tree = e.parse(text, (data[0] & 8) ? &end : nullptr);
        if (!tree)
            return 0;
        check(!tree->text().isEmpty());
        DebugValue v = tree->evaluate();
        if (MarkerType* m = v.kind() == DebugValue::Marker ? v.marker() : nullptr) {
            m->text();
            v = e.valueOf(m);
        }
        for (int radix : {2, 8, 10, 16})
            for (bool flag : {false, true})
                check(!v.toString(radix, flag, false, "%e").isNull() || v.kind() == DebugValue::String);
        v.toString(16, false, true);
        const DebugValue back(v, v.toString(10));
        if (v.kind() == DebugValue::Signed || v.kind() == DebugValue::Unsigned)
            check(back.toUnsigned() == v.toUnsigned());
        check(e.markerCount() < 4096);
    } catch (const ParserException&) {
    }
    e.setContext(nullptr);
    check(e.markerCount() == 0);
    return 0;
}
