#pragma once
// The assembler's C preprocessor: every source file passes through it before the reader sees it.
// This header is the whole contract with the rest of the assembler:
//   - options: define()/undefine() for -D/-U, addUserInclude()/addSystemInclude() for -I/-J;
//   - preprocessFile() per command-line file, giving the text the reader assembles, with line markers
//     ("#line N \"name\"") so that messages point at the source as written;
//   - filesRead() for the dependency list;
//   - messages go to a CppSink, which the program connects to its diagnostics (and counts there).
// The macro table lives as long as the CppPreprocessor, so definitions carry over from file to file.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// A sink that prints formatted lines to a stream and counts errors and warnings.
class StreamCppSink : public CppSink {
public:
    StreamCppSink(std::ostream& stream, std::string programName)
        : stream(stream), programName(std::move(programName)) {}
    void message(CppSeverity severity, const std::string& location, const std::string& text) override;

    std::ostream& stream;
    std::string programName;
    int errorCount = 0;
    int warningCount = 0;
};

struct CppResult {
    // 0: done (errors may have been reported); kStatusCantOpenInput: the input file could not be opened;
    // kStatusFatal: a fatal error ended preprocessing. A non-zero status is the program's exit status.
    int status = 0;
    std::string text;  // the preprocessed text; after a fatal error, what was produced up to it
};

// Reads a whole file; no value when it cannot be opened. Tests and the fuzzer replace the file system.
using CppFileReader = std::function<std::optional<std::string>(const std::string& path)>;
std::optional<std::string> readWholeFile(const std::string& path);

// The absolute form of a path, with "/" separators: the form in which filesRead() gives the command-line
// files.
std::string fullPathOf(const std::string& path);

class CppState;

class CppPreprocessor {
public:
    explicit CppPreprocessor(CppSink& sink, CppFileReader reader = readWholeFile);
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
