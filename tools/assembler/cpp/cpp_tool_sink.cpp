#include "tools/assembler/cpp/cpp_tool_sink.h"

#include <ostream>

namespace azmo::cpp {

void ToolDiagnosticsCppSink::message(CppSeverity severity, const std::string& location, const std::string& text)
{
    if (location.empty()) {  // the program's own prefixes and counts
        switch (severity) {
        case CppSeverity::Error: diagnostics.error() << text << '\n'; return;
        case CppSeverity::Warning: diagnostics.warning() << text << '\n'; return;
        case CppSeverity::Fatal: diagnostics.fatal() << text << '\n'; return;
        case CppSeverity::Note: break;
        }
    } else if (severity == CppSeverity::Error) {
        ++diagnostics.errorCount;
    } else if (severity == CppSeverity::Warning) {
        ++diagnostics.warningCount;
    }
    diagnostics.stream << formatCppMessage(severity, location, text, diagnostics.programName) << '\n';
}

}  // namespace azmo::cpp
