// The console progress bar: the line as it is drawn, the completion line with its rate, messages
// above the bar, and bars that stay whole however long the task's name or narrow the line.
#include "loader/textprogressbar.h"
#include "loadertest.h"

namespace {

using loadertest::Captured;

struct Bar {
    explicit Bar(int width) : bar(width, captured.stream())
    {
        bar.setClock([this] { return now; });
    }
    Captured captured;
    TextProgressBar bar;
    double now = 0;
};

// The text after the last carriage return: what the terminal shows.
std::string shown(const std::string& text) { return text.substr(text.rfind('\r') + 1); }

std::string cells(int stars, int dots) { return "[" + std::string(stars, '*') + std::string(dots, '.') + "]"; }

TEST(TextProgressBar, DrawsTheBarInPlace)
{
    const struct {
        int width;
        const char* task;
        int done, total;
        std::string line;
    } cases[] = {
        // 80 - 11 - 10 = 59 positions: half way is 29 stars and 30 dots.
        {80, "Programming", 50, 100, "Programming " + cells(29, 30) + "  50% "},
        {80, "Programming", 0, 100, "Programming " + cells(0, 59) + "   0% "},
        {30, "Verify", 1, 3, "Verify " + cells(4, 10) + "  33% "},
        // A name longer than the line leaves no bar, never a negative one.
        {12, "A very long task name", 5, 10, "A very long task name []  50% "},
        {1, "x", 1, 2, "x []  50% "},
        // More done than the total, or something done of nothing, fills the bar and no more.
        {20, "Fill", 15, 10, "Fill " + cells(6, 0) + " 100% "},
        {20, "Fill", 3, 0, "Fill " + cells(6, 0) + " 100% "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        Bar b(c.width);
        b.bar.progress(c.done, c.total, c.task, "bytes");
        EXPECT_EQ(shown(b.captured.text()), c.line);
    }
}

TEST(TextProgressBar, CompletionLineGivesTheTimeAndTheRate)
{
    const struct {
        double milliseconds;
        const char* units;
        const char* line;
    } cases[] = {
        {250, "bytes", "Programming completed in 250.0 milliseconds (4000.0 bytes/sec)\n"},
        {2500, "bytes", "Programming completed in 2.5 seconds (400.0 bytes/sec)\n"},
        {1000, "", "Programming completed in 1000.0 milliseconds\n"},
        // Too quick to time: rated as if it took a millisecond.
        {0, "bytes", "Programming completed in 0.0 milliseconds (1000000.0 bytes/sec)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        Bar b(40);
        b.bar.progress(0, 1000, "Programming", c.units);
        b.now = c.milliseconds;
        b.bar.progress(400, -1, nullptr, nullptr);
        b.bar.progress(1000, -1, nullptr, nullptr);
        const std::string text = b.captured.text();
        EXPECT_EQ(shown(text), c.line);
        // The line was cleared before it: 39 blanks between two carriage returns.
        EXPECT_NE(text.find("\r" + std::string(39, ' ') + "\r" + c.line), std::string::npos);
    }
}

TEST(TextProgressBar, UnchangedPartsStayAndAFinishedTaskDrawsNoMore)
{
    Bar b(40);
    b.bar.progress(0, 200, "Erasing", "bytes");
    b.bar.progress(50, -1, nullptr, nullptr);  // the total stays 200
    EXPECT_EQ(shown(b.captured.text()), "Erasing " + cells(5, 18) + "  25% ");
    b.bar.progress(-1, 100, nullptr, nullptr);  // the done count stays 50
    EXPECT_EQ(shown(b.captured.text()), "Erasing " + cells(11, 12) + "  50% ");
    b.bar.progress(100, -1, nullptr, nullptr);
    const std::string done = b.captured.text();
    EXPECT_EQ(shown(done), "Erasing completed in 0.0 milliseconds (100000.0 bytes/sec)\n");
    // No task runs any more: a message is printed without a bar after it.
    b.bar.message("Programming 24 bytes");
    EXPECT_EQ(b.captured.text().substr(done.size()), "\r" + std::string(39, ' ') + "\rProgramming 24 bytes\n");
}

TEST(TextProgressBar, MessageGoesAboveTheRunningBar)
{
    Bar b(40);
    b.bar.progress(0, 10, "Verifying", nullptr);
    b.bar.progress(5, -1, nullptr, nullptr);
    const size_t before = b.captured.text().size();
    b.bar.message("Verifying 10 bytes of addresses 4400 - 4409");
    EXPECT_EQ(b.captured.text().substr(before), "\r" + std::string(39, ' ') +
                                                    "\rVerifying 10 bytes of addresses 4400 - 4409\n"
                                                    "\rVerifying " +
                                                    cells(10, 11) + "  50% ");
}

}  // namespace
