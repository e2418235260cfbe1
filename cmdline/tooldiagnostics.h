#pragma once
// The one diagnostics object of a command-line program: every error, warning and fatal message of the
// tool goes through it, so that counts and prefixes are the same everywhere.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

class ToolDiagnostics {
public:
    // Makes this object the program-wide one (see instance()). The stream is standard error for the
    // programs; tests pass their own.
    explicit ToolDiagnostics(std::string programName);
    ToolDiagnostics(std::string programName, std::ostream& stream);
    ToolDiagnostics(const ToolDiagnostics&) = delete;
    ToolDiagnostics& operator=(const ToolDiagnostics&) = delete;
    ~ToolDiagnostics();

    // The program-wide object, or null before main made one.
    static ToolDiagnostics* instance();

    // Each writes its prefix and returns the stream; the caller appends the text and the line end.
    std::ostream& error();    // counts an error:  "<program>: "
    std::ostream& warning();  // counts a warning: "<program>: warning: "
    std::ostream& fatal();    // counts nothing:   "<program>: fatal: "
    // Counts an error tied to a source position: "<file>(<line>): error: "; a null or empty file
    // name prints as "<no file>".
    std::ostream& errorAt(const char* fileName, long line);
    // Counts nothing, as fatal() (the caller ends the run): "<file>(<line>): fatal: ".
    std::ostream& fatalAt(const char* fileName, long line);

    std::string programName;  // argv[0] exactly as the program was started
    std::ostream& stream;
    std::int32_t errorCount = 0;
    std::int32_t warningCount = 0;
    bool flag = false;  // the program's own mark; nothing here reads or sets it

private:
    ToolDiagnostics* previous;
};

// A program's whole run inside the one firewall of the tools (core/base/toolmain.h): whatever fails,
// out of memory included, ends as one fatal line through `diagnostics` and `failureStatus`.
int runToolMain(ToolDiagnostics& diagnostics, int failureStatus, const std::function<int()>& run);
