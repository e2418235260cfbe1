#pragma once
// The assembler's C preprocessor: every source file passes through it before the reader sees it.
// This header is the whole contract with the rest of the assembler:
//   - options: define()/undefine() for -D/-U, addUserInclude()/addSystemInclude() for -I/-J;
//   - preprocessFile() per command-line file, giving the text the reader assembles, with line markers
//     ("#line N \"name\"") so that messages point at the source as written;
//   - filesRead() for the dependency list;
//   - messages go to a CppSink; the program's is ToolDiagnosticsCppSink (cpp_tool_sink.h), which
//     prints and counts them with the tool's diagnostics.
// The macro table lives as long as the CppPreprocessor, so definitions carry over from file to file.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/inputfile.h"
#include "tools/assembler/cpp/cpp_limits.h"

namespace azmo::cpp {

enum class CppSeverity { Error, Warning, Note, Fatal };

// Receives each message. `location` is "file(line)" (with the "included from" chain) or empty when the
// message belongs to no source (a -D option, an input file that cannot be opened). Errors must be counted
// with the assembler's own; notes are never counted; after a fatal message the run ends.
class CppSink {
public:
    virtual ~CppSink() = default;
    virtual void message(CppSeverity severity, const std::string& location, const std::string& text) = 0;
};

// The message line as the program prints it: "<location>: error E1023: <text>" and so on; a message
// without location reads "<program>: <text>", "<program>: warning: <text>" or "<program>: fatal: <text>".
std::string formatCppMessage(CppSeverity severity, const std::string& location, const std::string& text,
                             const std::string& programName);

struct CppResult {
    // 0: done (errors may have been reported); kStatusCantOpenInput: the input file could not be opened;
    // kStatusFatal: a fatal error ended preprocessing. A non-zero status is the program's exit status.
    int status = 0;
    std::string text;  // the preprocessed text; after a fatal error, what was produced up to it
};

// Reads a whole file: true with its bytes, false with why (a file that is not there or is not a regular
// file, one beyond the bound, a read error). Every file the assembler reads goes through one such
// reader: the preprocessor's sources and includes and the assembler's own includes. The default is
// the one reader of regular files; tests and the fuzzer pass their own.
using CppFileReader = std::function<bool(const std::string& path, std::string& contents, InputError* why)>;
bool readSourceFile(const std::string& path, std::string& contents, InputError* why);

// The absolute form of a path, with "/" separators: the form in which filesRead() gives the command-line
// files.
std::string fullPathOf(const std::string& path);

class CppState;

class CppPreprocessor {
public:
    explicit CppPreprocessor(CppSink& sink, CppFileReader reader = readSourceFile);
    ~CppPreprocessor();
    CppPreprocessor(const CppPreprocessor&) = delete;
    CppPreprocessor& operator=(const CppPreprocessor&) = delete;

    // -D and -U: "name" (the value 1), "name=tokens" or, for undefine, "name". Returns 0, or
    // kStatusFatal for an argument of any other form (reported as fatal).
    int define(std::string_view option);
    int undefine(std::string_view option);
    void addUserInclude(std::string_view directory);    // -I
    void addSystemInclude(std::string_view directory);  // -J

    // Preprocesses one command-line file. Its name, as given, names it in messages and line markers.
    CppResult preprocessFile(const std::string& path);
    // The same for a text already in memory, named `name` (includes still go through the reader).
    CppResult preprocessText(const std::string& name, std::string text);

    // Full path of every command-line file and path of every #include (found or not), in order.
    const std::vector<std::string>& filesRead() const;

    // Messages counted so far (also for sinks that do not count).
    int errorCount() const;
    int warningCount() const;

private:
    std::unique_ptr<CppState> state;
};

}  // namespace azmo::cpp
