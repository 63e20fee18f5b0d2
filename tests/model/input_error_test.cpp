// Error messages and the printable form of texts in reports.
#include "model/support/input_error.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn {
namespace {

using namespace std::string_literals;

TEST(PrintableText, BytesThatDoNotPrintAreEscaped) {
    struct Case {
        // Held as std::string because an input may contain a NUL, which the s suffix keeps and a
        // plain char pointer would end at. The escaped form has no NUL, so a char pointer is
        // enough for it.
        std::string text;
        const char* shown;
    };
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
    // quoted_text has already turned the escape byte into the four characters \x1B. The message
    // must not escape that backslash a second time, while the raw NUL in the file name still has
    // to be escaped there.
    const InputError e({"bad\0name.txt"s, 3}, "air temperature", "a number", quoted_text("5\x1b"));
    EXPECT_EQ(std::string(e.what()),
              "bad\\x00name.txt:3: air temperature: expected a number, found \"5\\x1B\"");
    EXPECT_EQ(e.where.file, "bad\0name.txt"s);  // the field keeps the raw name
    // 70 characters are cut to the first 60, and the three dots stand inside the quotes, which
    // makes 65 characters in all.
    EXPECT_EQ(quoted_text(std::string(70, 'x')), "\"" + std::string(60, 'x') + "...\"");
}

TEST(ShortenedText, LongTextKeepsItsStartAndEndAndIsPrintable) {
    struct Case {
        std::string text;
        // Counts the characters kept, before escaping and without the dots. With 9, the first 3
        // and the last 6 letters stay, 12 characters in the result. With 3, one two-byte character
        // stays in front and two behind, and \xFF counts once although it is shown as four.
        std::size_t limit;
        std::string shortened;
    };
    const Case cases[] = {
        {"short/path.txt", 100, "short/path.txt"},
        {"abcdefghijklmnopqrstuvwxyz", 9, "abc...uvwxyz"},
        {std::string("a\0b\x1b[2Jc", 8), 100, "a\\x00b\\x1B[2Jc"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3,
         "\xC3\xA9...\xC3\xA9\xC3\xA9"},  // whole characters
        {"ab\xFF\xFE" + std::string(20, 'x') + "\n", 9, "ab\\xFF...xxxxx\\x0A"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortened_text(c.text, c.limit), c.shortened) << c.text;
    // A cell of megabytes stays a short text.
    const std::string huge = "/data/" + std::string(10 * 1024 * 1024, 'x') + "/forcing.txt";
    const std::string s = shortened_text(huge);
    // 100 kept characters and three dots make 103. The text is plain ASCII, so size() counts its
    // characters.
    EXPECT_LE(s.size(), 103u);
    EXPECT_EQ(s.substr(0, 6), "/data/");
    EXPECT_EQ(s.substr(s.size() - 12), "/forcing.txt");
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
