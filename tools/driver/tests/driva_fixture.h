#pragma once
// The driver's tests run it from an installation of its own: a prefix with bin/ (driva, azmo, lenko,
// bundo and stand-in scripts for the compilers that are not part of the suite) and lib/ (a start-up
// object), so that it finds its tools from its own file as it does when installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/childprocess.h"
#include "testsupport/testdir.h"

namespace drivatest {

namespace fs = std::filesystem;
using testsupport::RunResult;
using testsupport::slurpFile;
using testsupport::TestDir;

// A stand-in translator: logs its words (one per line, a line "--" before each run) to the file
// named by STANDIN_LOG, and, when STANDIN_READY is set, makes its output, names it in that file and
// waits; a source containing "FAIL" fails. Otherwise it assembles the source's text with azmo, the
// way a compiler would write its object to -o.
inline const char* const kStandIn = R"SH(#!/bin/bash
[ -n "$STANDIN_LOG" ] && printf '%s\n' -- "$(basename "$0")" "$@" >> "$STANDIN_LOG"
src= out=
while [ $# -gt 0 ]; do
    case "$1" in
        -o) out=$2; shift ;;
        -classpath) shift ;;
        -*) ;;
        *) src=$1 ;;
    esac
    shift
done
if grep -q FAIL "$src"; then
    echo "$src(1): error: stand-in failure" >&2
    exit 3
fi
if [ -n "$STANDIN_READY" ]; then
    : > "$out"
    echo "$out" > "$STANDIN_READY"
    sleep 30
fi
exec "$(dirname "$0")/azmo" "$src" -o "$out"
)SH";

// A stand-in Java compiler on the search path: the class file it writes (in the current directory,
// named after the source) holds the source's text.
inline const char* const kStandInJavac = R"SH(#!/bin/bash
[ -n "$STANDIN_LOG" ] && printf '%s\n' -- javac "$@" >> "$STANDIN_LOG"
for a in "$@"; do src=$a; done
base=$(basename "$src"); base=${base%.*}
cp "$src" "$base.class"
)SH";

// The start-up object: stack, a call of main, and "done" where the program ends.
inline const char* const kCrt0 = R"(
 .text
 .PUBLIC start
 .PUBLIC done
start:
 MOV #0x0400, SP
 CALL #main
done:
 JMP done
 .VECTORS
 .KEEP
 .ORG 0x1E
 .DW start
)";

class Installation {
public:
    Installation()
    {
        const std::string bin = prefix("bin");
        fs::create_directories(bin);
        fs::create_directories(prefix("lib"));
        fs::create_directories(prefix("include"));
        fs::create_directories(prefix("path"));
        const std::string built = std::string(KV_BINARY_DIR) + "/bin/";
        for (const char* program : {"driva", "azmo", "lenko", "bundo"})
            fs::copy_file(built + program, bin + "/" + program);
        for (const char* program : {"cmira", "fexa", "jemra"})
            script(bin + "/" + program, kStandIn);
        script(prefix("path/javac"), kStandInJavac);
        std::ofstream(prefix("lib/crt0.s43")) << kCrt0;
        RunResult r = testsupport::runProgram(prefix("lib"), bin + "/azmo", {"crt0.s43", "-o", "crt0.kvo"});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    std::string prefix(const std::string& name) const { return dir(name); }
    std::string driva() const { return dir("bin/driva"); }

private:
    static void script(const std::string& path, const char* text)
    {
        std::ofstream(path) << text;
        ::chmod(path.c_str(), 0755);
    }
    TestDir dir;
};

class DrivaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installation = new Installation; }
    static void TearDownTestSuite()
    {
        delete installation;
        installation = nullptr;
    }
    void SetUp() override
    {
        fs::create_directories(work("tmp"));
        setenv("TMPDIR", work("tmp").c_str(), 1);
        setenv("STANDIN_LOG", work("standin.log").c_str(), 1);
        unsetenv("STANDIN_READY");
        static const std::string systemPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        setenv("PATH", (installation->prefix("path") + ":" + systemPath).c_str(), 1);
    }
    RunResult driva(const std::vector<std::string>& args)
    {
        return testsupport::runProgram(work.path, installation->driva(), args);
    }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(work(name), std::ios::binary) << text;
    }
    // The stand-ins' runs as logged: each run's words, the program's name first.
    std::vector<std::vector<std::string>> standInRuns()
    {
        std::vector<std::vector<std::string>> runs;
        std::istringstream in(slurpFile(work("standin.log")));
        std::string line;
        while (std::getline(in, line)) {
            if (line == "--")
                runs.emplace_back();
            else if (!runs.empty())
                runs.back().push_back(line);
        }
        return runs;
    }
    std::string bin(const std::string& name) const { return installation->prefix("bin/" + name); }
    // Diagnostics begin with the driver's name as it was started.
    std::string diag() const { return installation->driva() + ": "; }
    std::string lib(const std::string& name) const { return installation->prefix("lib/" + name); }

    static Installation* installation;
    TestDir work;
};

inline Installation* DrivaTest::installation = nullptr;

}  // namespace drivatest
