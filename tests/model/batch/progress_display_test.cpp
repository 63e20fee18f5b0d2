// Progress texts and their pacing on a terminal and in a file.
#include "model/support/progress_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quarn {
namespace {

// Checks the wording of progress texts and when they are written. The counts are total, done,
// failed and elapsed seconds, and ProgressDisplay takes its time from them and not from a clock,
// so the tests set the pace themselves. Output goes to a temporary file that shown() reads back.
TEST(ProgressDisplay, TextShowsCountsRateAndTimeLeft) {
    struct Case {
        ProgressCounts counts;
        const char* text;
    };
    // In the second case 120 runs in 2 s are 60 a second, and the 880 left take 14.7 s, shown as
    // 15. In the fourth, 59990 runs at 10 a second are 5999 s, shown as 1 h 39 min with the rest
    // dropped. Before the first run is done there is no rate to show.
    const Case cases[] = {
        {{1000, 0, 0, 0.0}, "0/1000 runs done, 0 failed"},
        {{1000, 120, 3, 2.0}, "120/1000 runs done, 3 failed, 60.0 runs/s, 15 s left"},
        {{1000, 5, 0, 2.0}, "5/1000 runs done, 0 failed, 2.50 runs/s, 6 min 38 s left"},
        {{60000, 10, 1, 1.0}, "10/60000 runs done, 1 failed, 10.0 runs/s, 1 h 39 min left"},
        {{10, 10, 0, 0.5}, "10/10 runs done, 0 failed, 20.0 runs/s"},
    };
    for (const Case& c : cases) EXPECT_EQ(progress_text(c.counts), c.text);
    EXPECT_EQ(duration_text(0.4), "<1 s");
}

std::string shown(std::FILE* file) {
    // A stream must be repositioned between writing and reading; this also writes out what is
    // still buffered.
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
    return text;
}

TEST(ProgressDisplay, PlainLinesAtMostOneASecond) {
    std::FILE* file = std::tmpfile();
    ProgressDisplay display(file, false);
    // Updates come 0.1 s apart, and only those at 0, 1 and 2 s are written: k = 0, 10 and 20.
    for (int k = 0; k <= 25; ++k) display.update({100, k, 0, 0.1 * k});  // 2.5 s of updates
    display.finish({100, 100, 0, 4.0});
    EXPECT_EQ(shown(file),
              "0/100 runs done, 0 failed\n"
              "10/100 runs done, 0 failed, 10.0 runs/s, 9 s left\n"
              "20/100 runs done, 0 failed, 10.0 runs/s, 8 s left\n"
              "100/100 runs done, 0 failed, 25.0 runs/s, 4.0 s in all\n");
    std::fclose(file);
}

TEST(ProgressDisplay, TerminalRewritesOneLineAndBlanksTheRest) {
    std::FILE* file = std::tmpfile();
    ProgressDisplay display(file, true);
    display.update({100, 99, 0, 1.0});
    display.update({100, 99, 0, 1.05});  // too soon: not shown
    display.finish({100, 100, 0, 2.0});
    const std::string first = "99/100 runs done, 0 failed, 99.0 runs/s, <1 s left";
    // Four characters longer than the first text, so it covers that fully and no blanks follow it.
    const std::string last = "100/100 runs done, 0 failed, 50.0 runs/s, 2.0 s in all";
    EXPECT_EQ(shown(file), "\r" + first + "\r" + last + "\n");
    std::fclose(file);
}

}  // namespace
}  // namespace quarn
