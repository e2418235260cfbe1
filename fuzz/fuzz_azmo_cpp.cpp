// The assembler's C preprocessor on whole sources. The first line, when it starts with "-D" or "-U", is
// given as that option; #include finds "self.h" (the input itself) and "other.h" and nothing on disk.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tools/assembler/cpp/cpp.h"
#include "tools/assembler/cpp/cpp_tool_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ostringstream err;
    ToolDiagnostics diagnostics("azmo", err);
    azmo::cpp::ToolDiagnosticsCppSink sink(diagnostics);
    azmo::cpp::CppPreprocessor pp(sink, [&](const std::string& path, std::string& contents, InputError* why) {
        if (path == "self.h" || path == "inc/self.h") {
            contents = text;
            return true;
        }
        if (path == "other.h" || path == "inc/other.h") {
            contents = "#define OTHER(x) x ## x\n#if OTHER(1) == 11\nyes\n#endif\n";
            return true;
        }
        if (why)
            why->status = InputStatus::CantOpen;
        return false;
    });
    pp.addUserInclude(".");
    pp.addSystemInclude("inc");
    if (text.rfind("-D", 0) == 0 || text.rfind("-U", 0) == 0) {
        const std::string option =
            text.substr(2, text.find('\n') == std::string::npos ? std::string::npos : text.find('\n') - 2);
        if (text[1] == 'D')
            pp.define(option);
        else
            pp.undefine(option);
    }
    pp.preprocessText("fuzz.s", text);
    pp.preprocessText("again.s", "again __LINE__ __FILE__\n");
    return 0;
}
