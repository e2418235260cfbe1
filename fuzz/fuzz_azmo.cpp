// The assembler on whole sources: preprocessed, assembled and, when no error was counted, written as an
// object. Files are not read from disk: "self.inc" is the input itself, "data.bin" a few bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/base/toolmain.h"
#include "objformat/kvax/kvax_writer.h"
#include "tools/assembler/azmo.h"
#include "tools/assembler/azmo_program.h"
#include "tools/assembler/cpp/cpp.h"
#include "tools/assembler/cpp/cpp_tool_sink.h"

namespace {

std::string current;

bool fakeFile(const std::string& path, std::string& contents, InputError* why)
{
    if (path == "self.inc" || path == "inc/self.inc") {
        contents = current;
        return true;
    }
    if (path == "data.bin") {
        contents = std::string("\x01\x02\xff", 3);
        return true;
    }
    if (why)
        why->status = InputStatus::CantOpen;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 16 * 1024)
        return 0;
    current.assign(reinterpret_cast<const char*>(data), size);
    std::ostringstream err;
    ToolDiagnostics diagnostics("azmo", err);
    {
        azmo::AzmoState state(diagnostics);
        state.reader = fakeFile;
        // The program's budgets hold a hostile source to seconds; these smaller ones hold each run to
        // milliseconds, within the fuzzer's timeout and memory limit.
        state.lineBudget = 20000;
        state.itemBudget = 20000;
        state.expansionBudget = 1 << 20;
        azmo::initialiseRun();
        azmo::startUp();
        azmo::cpp::ToolDiagnosticsCppSink sink(diagnostics);
        azmo::cpp::CppPreprocessor pp(sink, fakeFile);
        azmo::cpp::CppResult pre = pp.preprocessText("fuzz.s43", current);
        try {
            if (pre.status == 0) {
                azmo::assembleText("fuzz.s43", pre.text);
                azmo::finishRun();
                if (diagnostics.errorCount == 0) {
                    KVAXWriter writer;
                    state.module->write(writer);
                }
            }
        } catch (const ToolExit&) {
            // A budget stopped the run, as it stops the program.
        }
    }
    return 0;
}
