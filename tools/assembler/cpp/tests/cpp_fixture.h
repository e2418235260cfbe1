#pragma once
// Runs the preprocessor over texts held in memory and keeps what it said.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assembler/cpp/cpp.h"
#include "tools/assembler/cpp/cpp_tool_sink.h"

namespace azmo::cpp::testing {

// What the program's one sink prints, line by line.
struct Said : CppSink {
    void message(CppSeverity severity, const std::string& location, const std::string& text) override
    {
        sink.message(severity, location, text);
        std::string line = out.str();
        out.str(std::string());
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    std::string all() const
    {
        std::string s;
        for (const auto& l : lines)
            s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;
    std::ostringstream out;
    ToolDiagnostics diagnostics{"azmo", out};
    ToolDiagnosticsCppSink sink{diagnostics};
};

class CppTest : public ::testing::Test {
protected:
    CppTest() { fresh(); }

    // A new preprocessor: no macros, no include directories.
    void fresh()
    {
        pp = std::make_unique<CppPreprocessor>(said,
                                               [this](const std::string& path, std::string& contents, InputError* why) {
                                                   opened.push_back(path);
                                                   auto it = files.find(path);
                                                   if (it == files.end()) {
                                                       if (why)
                                                           why->status = InputStatus::CantOpen;
                                                       return false;
                                                   }
                                                   contents = it->second;
                                                   return true;
                                               });
    }

    // Preprocesses `text` as the command-line file "main.s" (or `name`).
    std::string run(const std::string& text, const std::string& name = "main.s")
    {
        result = pp->preprocessText(name, text);
        return result.text;
    }

    // The output without line markers, empty lines dropped and blanks runs made one.
    static std::string plain(const std::string& out)
    {
        std::istringstream in(out);
        std::string line, s;
        while (std::getline(in, line)) {
            if (std::regex_search(line, std::regex("^#line [0-9]+ \"")))
                continue;
            std::string squeezed;
            for (char c : line)
                if (!(c == ' ' && (squeezed.empty() || squeezed.back() == ' ')))
                    squeezed += c;
            while (!squeezed.empty() && squeezed.back() == ' ')
                squeezed.pop_back();
            if (!squeezed.empty())
                s += (s.empty() ? "" : "\n") + squeezed;
        }
        return s;
    }

    // Where the assembler will place the output line that contains `needle`: "name:line", as it counts
    // lines under the line markers.
    static std::string origin(const std::string& out, const std::string& needle)
    {
        std::istringstream in(out);
        std::string line, name = "?";
        long number = 1;
        while (std::getline(in, line)) {
            if (line.rfind("#line ", 0) == 0) {
                std::istringstream m(line.substr(6));
                m >> number;
                const auto q = line.find('"');
                name = line.substr(q + 1, line.rfind('"') - q - 1);
                continue;
            }
            if (line.find(needle) != std::string::npos)
                return name + ":" + std::to_string(number);
            ++number;
        }
        return "not found";
    }

    struct Case {
        std::string source;
        std::string output;        // as plain() gives it
        std::string message = {};  // part of the one message expected; empty: no message at all
    };
    // Runs each case in a fresh preprocessor and checks its output and its messages.
    void expectCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            fresh();
            said.lines.clear();
            EXPECT_EQ(plain(run(c.source)), c.output) << c.source;
            if (c.message.empty()) {
                EXPECT_EQ(said.lines, std::vector<std::string>{}) << c.source;
            } else {
                ASSERT_EQ(said.lines.size(), 1u) << c.source << "\n" << said.all();
                EXPECT_NE(said.lines[0].find(c.message), std::string::npos) << c.source << "\n" << said.lines[0];
            }
        }
    }

    bool said_(const std::string& part) const { return said.all().find(part) != std::string::npos; }

    Said said;
    std::map<std::string, std::string> files;
    std::vector<std::string> opened;
    std::unique_ptr<CppPreprocessor> pp;
    CppResult result;
};

}  // namespace azmo::cpp::testing
