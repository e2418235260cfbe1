// fuzz-deps: azmo_lib
// The assembler on whole sources: preprocessed, assembled and, when no error was counted, written as an
// object. Files are not read from disk: "self.inc" is the input itself, "data.bin" a few bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "objformat/kvax/kvax_writer.h"
#include "tools/assembler/azmo.h"
#include "tools/assembler/azmo_program.h"
#include "tools/assembler/cpp/cpp.h"

namespace {

std::string current;

bool fakeFile(const std::string& path, std::string& contents)
{
    if (path == "self.inc" || path == "inc/self.inc") {
        contents = current;
        return true;
    }
    if (path == "data.bin") {
        contents = std::string("\x01\x02\xff", 3);
        return true;
    }
    return false;
}

struct Quiet : azmo::cpp::CppSink {
    void message(azmo::cpp::CppSeverity, const std::string&, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 16 * 1024)
        return 0;
    current.assign(reinterpret_cast<const char*>(data), size);
    azmo::fileReader = fakeFile;
    std::ostringstream err;
    ToolDiagnostics diagnostics("azmo", err);
    {
        azmo::AzmoState state(diagnostics);
        // Enough for real sources, small enough that nested repeats end within the fuzzer's timeout.
        state.lineBudget = 20000;
        azmo::initialiseRun();
        azmo::startUp();
        Quiet quiet;
        azmo::cpp::CppPreprocessor pp(quiet, [](const std::string& path) -> std::optional<std::string> {
            std::string contents;
            if (fakeFile(path, contents))
                return contents;
            return std::nullopt;
        });
        azmo::cpp::CppResult pre = pp.preprocessText("fuzz.s43", current);
        if (pre.status == 0) {
            azmo::assembleText("fuzz.s43", pre.text);
            azmo::finishRun();
            if (diagnostics.errorCount == 0) {
                KVAXWriter writer;
                state.module->write(writer);
            }
        }
    }
    return 0;
}
