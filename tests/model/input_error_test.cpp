// Error messages and the printable form of texts in reports.
#include "model/input_error.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn {
namespace {

using namespace std::string_literals;

// Fixes the exact wording of error reports. printable_text escapes bytes that could cut or garble
// a message and keeps valid UTF-8, quoted_text adds quotes and shortens, InputError joins place,
// field, expectation and finding into one line, and with_note extends that line.
TEST(PrintableText, BytesThatDoNotPrintAreEscaped) {
    struct Case {
        std::string text;
        const char* shown;
    };
    // An escape is a backslash, an x and two uppercase hex digits. The s suffix on "a\0b" keeps
    // the bytes after the NUL, which a plain literal would lose.
    const Case cases[] = {
        {"plain 1.5 m", "plain 1.5 m"},
        {"a\0b"s, "a\\x00b"},                                       // a NUL never cuts the text
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},  // terminal commands
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        {"\x7f"
         "ELF\x02\xff\xfe",
         "\\x7FELF\\x02\\xFF\\xFE"},  // binary garbage
        {"Lake \xC3\x85sen 4 \xC2\xB0"
         "C",
         "Lake \xC3\x85sen 4 \xC2\xB0"
         "C"},                                // valid UTF-8 kept
        {"\xC3", "\\xC3"},                    // a sequence cut short
        {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong form
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
        {"\xF0\x9F\x8C\x8A", "\xF0\x9F\x8C\x8A"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable_text(c.text), c.shown) << c.shown;
}

TEST(PrintableText, MessagesOfErrorsArePrintableAndWhole) {
    const InputError e({"bad\0name.txt"s, 3}, "air temperature", "a number", quoted_text("5\x1b"));
    EXPECT_EQ(std::string(e.what()),
              "bad\\x00name.txt:3: air temperature: expected a number, found \"5\\x1B\"");
    EXPECT_EQ(e.where.file, "bad\0name.txt"s);  // the field keeps the raw name
    // Beyond 60 characters the text is cut and marked with dots inside the quotes: 70 become 60
    // and "...".
    EXPECT_EQ(quoted_text(std::string(70, 'x')), "\"" + std::string(60, 'x') + "...\"");
}

TEST(InputErrorNote, TheNoteFollowsTheMessageAndThePlaceStays) {
    const InputError whole({"f.txt", 0}, "cannot open the file (No such file or directory)");
    const InputError noted = with_note(whole, ", named on par.inf line 20");
    EXPECT_STREQ(noted.what(),
                 "f.txt: cannot open the file (No such file or directory), named on par.inf "
                 "line 20");
    EXPECT_EQ(noted.where.file, "f.txt");
    const InputError value({"p.inf", 4}, "fetch", "a number", "\"x\"");
    EXPECT_STREQ(with_note(value, " (note)").what(),
                 "p.inf:4: fetch: expected a number, found \"x\" (note)");
}

}  // namespace
}  // namespace quarn
