// fuzz-deps: azmo_cpp
// The assembler's C preprocessor on whole sources. The first line, when it starts with "-D" or "-U", is
// given as that option; #include finds "self.h" (the input itself) and "other.h" and nothing on disk.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/assembler/cpp/cpp.h"

namespace {

struct Quiet : azmo::cpp::CppSink {
    void message(azmo::cpp::CppSeverity, const std::string&, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Quiet quiet;
    azmo::cpp::CppPreprocessor pp(quiet, [&](const std::string& path) -> std::optional<std::string> {
        if (path == "self.h" || path == "inc/self.h")
            return text;
        if (path == "other.h" || path == "inc/other.h")
            return std::string("#define OTHER(x) x ## x\n#if OTHER(1) == 11\nyes\n#endif\n");
        return std::nullopt;
    });
    pp.addUserInclude(".");
    pp.addSystemInclude("inc");
    if (text.rfind("-D", 0) == 0 || text.rfind("-U", 0) == 0) {
        const std::string option = text.substr(2, text.find('\n') == std::string::npos ? std::string::npos
                                                                                        : text.find('\n') - 2);
        if (text[1] == 'D')
            pp.define(option);
        else
            pp.undefine(option);
    }
    pp.preprocessText("fuzz.s", text);
    pp.preprocessText("again.s", "again __LINE__ __FILE__\n");
    return 0;
}
