#pragma once
// The option parser every tool except the linker derives its own from. A derived constructor fills the
// option table; every word that is not an option reaches fileArgument. A word "@name" reads the file
// "name" and parses its words as if they stood on the command line (indirect argument files).
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "cmdline/tooldiagnostics.h"

// Limits of indirect argument files, in one place.
namespace ArgParseLimits {
// Files open at once (nesting), the outermost included; one more gives "too many indirect files".
inline constexpr int kMaxIndirectDepth = 100;
// Files read by one top-level parse: stops a file that names itself on several lines from fanning
// out exponentially. Past it every further "@" gives "too many indirect files" too.
inline constexpr int kMaxIndirectFilesPerParse = 4096;
// Words taken from one line of an indirect file; a longer line is an error and gives no words.
inline constexpr int kMaxWordsPerLine = 256;
}  // namespace ArgParseLimits

class ArgParse;

struct ArgParseOption {
    enum Kind {
        NoValue = 0,   // the option is a whole word
        NextWord = 1,  // the value is the following word
        Joined = 2,    // the value is the rest of the word after the option text (may be empty)
    };
    using Handler = void (ArgParse::*)(const char* option, const char* value);

    Kind kind = NoValue;
    bool isHandler = false;
    Handler handler = nullptr;  // called with the option text as registered and the value (null for NoValue)
    const char** valueTarget = nullptr;
    bool* flagTarget = nullptr;
};

class ArgParse {
public:
    using Kind = ArgParseOption::Kind;
    static constexpr Kind NoValue = ArgParseOption::NoValue;
    static constexpr Kind NextWord = ArgParseOption::NextWord;
    static constexpr Kind Joined = ArgParseOption::Joined;

    // Uses the program-wide ToolDiagnostics (it must exist).
    ArgParse();
    explicit ArgParse(ToolDiagnostics& diagnostics);
    ArgParse(const ArgParse&) = delete;
    ArgParse& operator=(const ArgParse&) = delete;
    virtual ~ArgParse();

    virtual void fileArgument(const char* word) = 0;
    // Counts an error and returns the stream after the prefix; the caller adds the text and "\n".
    virtual std::ostream& error();

    // The option text is kept, not copied: pass a literal. A second entry under a text replaces the first.
    template <class Derived>
    void addOption(const char* text, Kind kind, void (Derived::*handler)(const char*, const char*))
    {
        static_assert(std::is_base_of_v<ArgParse, Derived>);
        addHandler(text, kind, static_cast<ArgParseOption::Handler>(handler));
    }
    void addOption(const char* text, Kind kind, const char** valueTarget, bool* flagTarget = nullptr);
    void addOption(const char* text, Kind kind, bool* flagTarget) { addOption(text, kind, nullptr, flagTarget); }

    void parse(int count, const char* const* words);
    void parse(int count, char** words) { parse(count, const_cast<const char* const*>(words)); }
    void readIndirectFile(const char* name);
    // Splits one line of an indirect file into at most kMaxWordsPerLine words (heap copies that live
    // until the program ends); returns their number, 0 after an error.
    int splitLine(const char* fileName, int lineNumber, const char* line, const char** words);

    // Frees every word read from indirect files so far. Only for tests and fuzzing, where no handler
    // or target still points into them.
    static void releaseIndirectWords();

    int depth = 0;  // indirect files being read right now
    ToolDiagnostics* diagnostics;

protected:
    // Descending byte-wise order, so that an option text comes before every prefix of it.
    using OptionTable = std::map<std::string_view, ArgParseOption, std::greater<std::string_view>>;
    const OptionTable& options() const { return table; }

private:
    void addHandler(const char* text, Kind kind, ArgParseOption::Handler handler);
    void act(const char* text, const ArgParseOption& option, const char* value);
    const OptionTable::value_type* prefixMatch(std::string_view word) const;
    void readLines(const char* name, const std::string& text);

    OptionTable table;
    int filesThisParse = 0;  // indirect files opened since the outermost parse began
};
