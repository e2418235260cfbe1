#include "core/base/toolmain.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "core/base/inputfile.h"

namespace {

TEST(RunTool, EveryFailureIsOneMessageAndTheFailureStatus)
{
    const struct {
        const char* what;
        std::function<int()> body;
        int status;
        std::vector<std::string> said;
    } cases[] = {
        {"a status", [] { return 3; }, 3, {}},
        {"an exit", []() -> int { throw ToolExit{7}; }, 7, {}},
        {"an HException", []() -> int { throw HException("can't read file x.kvo"); }, 10, {"can't read file x.kvo"}},
        {"no memory", []() -> int { throw std::bad_alloc(); }, 10, {"out of memory"}},
        {"another exception", []() -> int { throw std::out_of_range("basic_string"); }, 10, {"unknown exception"}},
        {"not an exception", []() -> int { throw 42; }, 10, {"unknown exception"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> said;
        EXPECT_EQ(runTool(
                      10, [&](const std::string& m) { said.push_back(m); }, c.body),
                  c.status)
            << c.what;
        EXPECT_EQ(said, c.said) << c.what;
    }
}

TEST(RunTool, TheRunRecordsItsFilesAndAFailingReportStillGivesTheStatus)
{
    RunFiles* during = nullptr;
    EXPECT_EQ(runTool(
                  1, [](const std::string&) {},
                  [&] {
                      during = RunFiles::current();
                      return 0;
                  }),
              0);
    EXPECT_NE(during, nullptr);
    EXPECT_EQ(RunFiles::current(), nullptr);
    EXPECT_EQ(runTool(
                  1, [](const std::string&) { throw std::bad_alloc(); }, []() -> int { throw HException("x"); }),
              1);
}

}  // namespace
