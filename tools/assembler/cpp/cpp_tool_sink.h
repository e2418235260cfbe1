#pragma once
// The preprocessor's messages through the program's ToolDiagnostics, so that its errors and warnings
// count with the assembler's own and every line goes to the same stream.
#include "cmdline/tooldiagnostics.h"
#include "tools/assembler/cpp/cpp.h"

namespace azmo::cpp {

class ToolDiagnosticsCppSink : public CppSink {
public:
    explicit ToolDiagnosticsCppSink(ToolDiagnostics& diagnostics) : diagnostics(diagnostics) {}
    void message(CppSeverity severity, const std::string& location, const std::string& text) override;

private:
    ToolDiagnostics& diagnostics;
};

}  // namespace azmo::cpp
