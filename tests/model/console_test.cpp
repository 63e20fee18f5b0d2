// The pause rule: Enter goes on, and so does an input that is closed or at its end.
#include "model/support/console.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace quarn {
namespace {

std::FILE* input_of(const char* text) {
    std::FILE* f = std::tmpfile();
    std::fputs(text, f);
    std::rewind(f);
    return f;
}

TEST(WaitForEnter, ReadsOneLineAndReturnsAtTheEnd) {
    std::FILE* in = input_of("first answer\n\nlast without newline");
    EXPECT_TRUE(wait_for_enter(in));
    EXPECT_EQ(std::fgetc(in), '\n');  // only the first line was taken
    EXPECT_TRUE(wait_for_enter(in));  // the unfinished last line counts
    EXPECT_FALSE(wait_for_enter(in));
    EXPECT_FALSE(wait_for_enter(in));  // and keeps returning at once
    std::fclose(in);
}

TEST(WaitForEnter, EmptyInputReturnsAtOnce) {
    std::FILE* in = input_of("");
    EXPECT_FALSE(wait_for_enter(in));
    std::fclose(in);
}

}  // namespace
}  // namespace quarn
