// The free-form reader: line reads of the parameter file and record reads of forcing files.
#include "model/formats/free_form_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "model/formats/number_syntax.h"
#include "model/support/input_error.h"
#include "model_test_support.h"

namespace quarn {
namespace {

using test::ScratchFolder;
using test::write_file;

// Feeds small texts to the free-form reader and checks how it cuts them into records, lines and
// numbers, and what it reports when it cannot. Strict record reads follow a field table such as
// this one, which gives each column a name for messages and a kind that sets its limits, while all
// values arrive as doubles. Lenient reads hand over tokens that are not plain numbers instead of
// throwing. The line reads take one value or text per call, so their order must match the file.
constexpr RecordField three_fields[] = {
    {"step number", ValueKind::whole32},
    {"cloud cover", ValueKind::real32},
    {"air temperature", ValueKind::real64},
};

// Reads every record of `content` with three fields; returns them flattened.
std::vector<double> read_all_records(const ScratchFolder& folder, const std::string& content,
                                     std::vector<long>* lines = nullptr) {
    const std::string path = folder.file("records.txt");
    write_file(path, content);
    FreeFormReader reader(path);
    std::vector<double> out;
    // Declared outside the loop because a slash leaves the remaining slots as they were: later
    // records inherit from the one before, and a first record cut by a slash shows these zeros.
    double values[3] = {0, 0, 0};
    while (reader.read_record(three_fields, 3, values)) {
        out.insert(out.end(), values, values + 3);
        if (lines != nullptr) lines->push_back(reader.record_line());
    }
    return out;
}

TEST(FreeFormRecords, SeparatorsLineEndsAndLayout) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<double> values;
        std::vector<long> lines;
    };
    // Values are listed three to a record, and lines gives the line on which each record starts. A
    // record may run on to the next line, but once it is full the rest of its line is dropped. In
    // the slash row the last record, "3 /", yields 3, 7, 3: the 7 comes from record 2 and the
    // final 3 has been kept since record 1.
    const std::vector<Case> cases = {
        {"crlf", "1 2 3\r\n2 4 5\r\n", {1, 2, 3, 2, 4, 5}, {1, 2}},
        {"bare lf", "1 2 3\n2 4 5\n", {1, 2, 3, 2, 4, 5}, {1, 2}},
        {"bare cr", "1 2 3\r2 4 5\r", {1, 2, 3, 2, 4, 5}, {1, 2}},
        {"no final newline", "1 2 3\r\n2 4 5", {1, 2, 3, 2, 4, 5}, {1, 2}},
        {"tabs and commas", "\t1,2 ,\t3\r\n", {1, 2, 3}, {1}},
        {"record over two lines", "1 2\r\n3\r\n2 4 5\r\n", {1, 2, 3, 2, 4, 5}, {1, 3}},
        {"extra values ignored", "1 2 3 99 98\r\n2 4 5\r\n", {1, 2, 3, 2, 4, 5}, {1, 2}},
        {"blank lines skipped",
         "\r\n1 2 3\r\n  \r\n\t\r\n2 4 5\r\n\r\n",
         {1, 2, 3, 2, 4, 5},
         {2, 5}},
        {"exponents E and D", "1 2.5e0 -1.25D1\r\n", {1, 2.5, -12.5}, {1}},
        {"slash keeps the rest",
         "1 2 3\r\n2 7 /\r\n3 /\r\n",
         {1, 2, 3, 2, 7, 3, 3, 7, 3},
         {1, 2, 3}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "1 2 3\r\n",
         {1, 2, 3},
         {1}},
        {"ctrl-z ends the file", "1 2 3\r\n\x1a\r\n9 9 9\r\n", {1, 2, 3}, {1}},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        std::vector<long> lines;
        EXPECT_EQ(read_all_records(folder, c.content, &lines), c.values) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(FreeFormRecords, LineEndsAcrossTheReadBuffer) {
    // Enough lines of varying length that line ends (a CR LF pair too) fall on the edges of
    // the 64 KiB reads.
    for (const char* line_end : {"\r\n", "\n", "\r"}) {
        ScratchFolder folder;
        std::string content;
        std::vector<double> expected;
        // The changing number of trailing blanks, 0 to 36, shifts the line ends. The text comes to
        // about 80,000 characters, more than one 64 KiB buffer of 65,536.
        for (int i = 1; i <= 3000; ++i) {
            std::string line = std::to_string(i) + " 1 2";
            line.append(static_cast<std::size_t>(i % 37), ' ');
            content += line + line_end;
            expected.insert(expected.end(), {double(i), 1, 2});
        }
        std::vector<long> lines;
        EXPECT_EQ(read_all_records(folder, content, &lines), expected);
        ASSERT_EQ(lines.size(), 3000u);
        // A CR LF pair counted as two line ends would push this number past 3000.
        EXPECT_EQ(lines.back(), 3000);
    }
}

TEST(FreeFormRecords, BadRecordsNameFileLineFieldAndText) {
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    };
    // The first column takes whole numbers only, so even "1.0" is refused. The row with control
    // characters gives its length of 9, because building the string from the literal alone would
    // stop at the NUL. 1e39 would fit a double but not the float of the cloud cover column, whose
    // largest value is about 3.4e38.
    const Case cases[] = {
        {"text header", "step cloud temp\r\n1 2 3\r\n",
         ":1: step number: expected a whole number, found \"step\""},
        {"decimal point in the first column", "1.0 2 3\r\n",
         ":1: step number: expected a whole number, found \"1.0\""},
        {"exponent in the first column", "1 2 3\r\n2e0 2 3\r\n",
         ":2: step number: expected a whole number, found \"2e0\""},
        {"unit glued to a value", "1 2 3\r\n2 4 5.6tz\r\n",
         ":2: air temperature: expected a number, found \"5.6tz\""},
        {"letter in a value after an empty line", "1 2 3\r\n\r\n2 4 x5\r\n",
         ":3: air temperature: expected a number, found \"x5\""},
        {"file ends inside a record", "1 2 3\r\n2 4\r\n",
         ":2: air temperature: expected a number, found the end of the file"},
        {"control characters shown readably", std::string("1 2 \x01\0x\r\n", 9),
         ":1: air temperature: expected a number, found \"\\x01\\x00x\""},
        {"float overflow", "1 1e39 3\r\n", ":1: cloud cover: expected a number within range"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        try {
            read_all_records(folder, c.content);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("records.txt") + c.message),
                      std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

TEST(FreeFormRecords, EveryValueEqualsTheConversionOfItsToken) {
    // Plain numbers are converted in one pass while the record is split; each value must be
    // what the token converter gives, also next to every separator and where the one-pass
    // conversion hands over to the general one (many digits, large exponents, long whole
    // numbers, the 32-bit limits).
    struct Case {
        const char* whole;
        const char* real32;
        const char* real64;
    };
    // The rows sit on the limits of the types: 16777217 is 2^24 + 1 and has no exact float, 1e-46
    // is too small for a float, and 4.9e-324 is the smallest positive double.
    const Case cases[] = {
        {"1", "6", "-6.8"},
        {"+12", "0.1", "3.8"},
        {"-7", ".5", "5."},
        {"0007", "10", "-0.0"},
        {"999999999", "7.25e-1", "1.5D-3"},
        {"1234567890", "16777216", "2.5e+4"},
        {"2147483647", "16777217", "0.30000000000000004"},
        {"-2147483648", "3.4028234e38", "1234567890123456789"},
        {"0", "1e-46", "4.9e-324"},
        {"-0", "123456.789", "1e23"},
        {"42", "1d10", "123456789012345.6"},
        {"5", "2.5E-11", "-1e-22"},
    };
    for (const std::string sep : {" ", "\t", ",", " , ", "  "}) {
        std::string content;
        for (const Case& c : cases) {
            content += std::string(c.whole) + sep + c.real32 + sep + c.real64 + "\r\n";
        }
        ScratchFolder folder;
        const std::vector<double> values = read_all_records(folder, content);
        // Stops here on a wrong count, since the loop below indexes values by row.
        ASSERT_EQ(values.size(), 3 * std::size(cases)) << "separator '" << sep << "'";
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            int whole = 0;
            float real32 = 0;
            double real64 = 0;
            ASSERT_EQ(parse_whole32(cases[i].whole, whole), NumberParse::ok);
            ASSERT_EQ(parse_real32(cases[i].real32, real32), NumberParse::ok);
            ASSERT_EQ(parse_real64(cases[i].real64, real64), NumberParse::ok);
            EXPECT_EQ(values[3 * i], whole) << cases[i].whole;
            // The column is rounded to float before it is stored as a double, so 0.1 must come
            // back as the float nearest to it and not as the double.
            EXPECT_EQ(values[3 * i + 1], real32) << cases[i].real32;
            EXPECT_EQ(values[3 * i + 2], real64) << cases[i].real64;
            // -0.0 == 0.0 holds, so a lost minus sign shows only in the sign bit.
            EXPECT_EQ(std::signbit(values[3 * i + 2]), std::signbit(real64)) << cases[i].real64;
        }
    }
    // A slash right after a value ends the record there; the value still counts.
    ScratchFolder folder;
    // The 9 stands after the slash and is not read; the third slot keeps its starting 0.
    EXPECT_EQ(read_all_records(folder, "3 2.5/ 9\r\n"), (std::vector<double>{3, 2.5, 0}));
}

// Collects the value texts of lenient record reads.
struct CollectedTexts {
    std::vector<std::string> texts;
    std::vector<long> lines;
    // The index counts from 0, so "1:x" is the second value of its record. The text is copied into
    // a string because a string_view does not own its characters.
    void operator()(int index, std::string_view text, long line) {
        texts.push_back(std::to_string(index) + ":" + std::string(text));
        lines.push_back(line);
    }
};

TEST(FreeFormRecords, LenientReadCutsAsTheStrictReadAndRefusesNothing) {
    // Records of three values; what the strict read refuses (a bad token, a record cut short
    // by the end of the file) the lenient read hands over or reports, and counts. With the
    // exponent letter E only, "1D3" is no plain number either.
    FreeFormReader reader(LineSource::FromText{}, "texts.txt",
                          "\xEF\xBB\xBF"
                          "1 x,3 extra\r\n\r\n2\t1D3\n 4.5e1\r3 / 9\n4 5");
    CollectedTexts others;
    RecordTextsEnd end;
    double v[3] = {-1, -1, -1};
    // Each call reuses v, so values carry over from record to record. The collected texts pile up
    // over the calls, while end describes the latest record.
    const auto next = [&] {
        return reader.read_record_values(3, v, ExponentLetters::e_only, others, end);
    };
    ASSERT_TRUE(next());
    // The count takes in the token x, although it went to the collector and not into a number.
    EXPECT_EQ(end.values, 3);
    EXPECT_FALSE(end.cut_short);
    EXPECT_EQ(reader.record_line(), 1);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[2], 3);
    ASSERT_TRUE(next());
    EXPECT_EQ(reader.record_line(), 3);
    EXPECT_EQ(end.values, 3);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[2], 45);
    ASSERT_TRUE(next());
    EXPECT_EQ(end.values, 1);  // the slash ends the record, the other values stay
    EXPECT_FALSE(end.cut_short);
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[2], 45);
    // A record cut short by the end of the file still returns true, with cut_short set; the call
    // after it returns false.
    ASSERT_TRUE(next());
    EXPECT_EQ(end.values, 2);
    EXPECT_TRUE(end.cut_short);
    EXPECT_EQ(v[1], 5);
    EXPECT_FALSE(next());
    EXPECT_EQ(others.texts, (std::vector<std::string>{"1:x", "1:1D3"}));
    EXPECT_EQ(others.lines, (std::vector<long>{1, 3}));
}

TEST(LineSource, RefusesLinesOverItsOwnLimit) {
    LineSource lines(LineSource::FromText{}, "long.txt", "12345\n123456\n");
    // A line of exactly five characters still passes, and its line end is not counted.
    lines.refuse_lines_over(5);
    std::string_view line;
    ASSERT_TRUE(lines.next_line(line));
    EXPECT_EQ(line, "12345");
    try {
        lines.next_line(line);
        FAIL() << "read a line over the limit";
    } catch (const LineTooLongError& e) {
        EXPECT_EQ(e.where.line, 2);
        EXPECT_NE(std::string(e.what()).find("long.txt:2: the line is longer than 5 characters"),
                  std::string::npos)
            << e.what();
    }
}

TEST(FreeFormLines, OneLineLateAfterAnEmptyLine) {
    ScratchFolder folder;
    const std::string path = folder.file("lines.txt");
    write_file(path, "1\r\n\r\n2\r\n3\r\n");
    FreeFormReader reader(path);
    EXPECT_EQ(reader.read_number("a"), 1);
    EXPECT_EQ(reader.read_number("b"), 2);  // the empty line does not satisfy the read
    EXPECT_EQ(reader.value_line(), 3);
    EXPECT_EQ(reader.read_number("c"), 3);
    try {
        reader.read_number("d");
        ADD_FAILURE() << "no error at the end of the file";
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(),
                     (path + ":5: d: expected a number, found the end of the file").c_str());
    }
}

TEST(FreeFormLines, NumberLineRules) {
    struct Case {
        const char* line;
        double value;
    };
    // The number ends at a blank, a comma or a slash and the rest of the line is ignored. A slash
    // with nothing before it gives 0.
    const Case cases[] = {
        {"21 m", 21}, {"  \t9999.7", 9999.7}, {"0.5,0.7", 0.5}, {"/", 0},
        {"4/", 4},    {"-1D2 rest", -100},    {"+.25", 0.25},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string path = folder.file("line.txt");
        write_file(path, std::string(c.line) + "\r\n");
        FreeFormReader reader(path);
        EXPECT_EQ(reader.read_number("value"), c.value) << c.line;
    }
}

TEST(FreeFormLines, TextAndWholeNumberReads) {
    ScratchFolder folder;
    const std::string path = folder.file("lines.txt");
    const std::string long_name(230, 'x');
    write_file(path, " name with blanks   \r\n\r\n" + long_name + "\r\n1.0\r\n");
    FreeFormReader reader(path);
    EXPECT_EQ(reader.read_text("t"), " name with blanks");  // leading blanks kept
    EXPECT_EQ(reader.read_text("t"), "");                   // an empty line is a text
    EXPECT_EQ(reader.read_text("t"), std::string(200, 'x'));
    try {
        reader.read_whole_number("forcing type");
        ADD_FAILURE() << "1.0 accepted as a whole number";
    } catch (const InputError& e) {
        EXPECT_EQ(e.where.line, 4);
        EXPECT_EQ(e.found, "\"1.0\"");
    }
}

TEST(FreeFormReader, MissingFileIsReportedAndNotCreated) {
    ScratchFolder folder;
    const std::string path = folder.file("absent.txt");
    try {
        FreeFormReader reader(path);
        ADD_FAILURE() << "opened a missing file";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find(path + ": cannot open the file"), std::string::npos);
    }
    // Some ways of opening a file create it when it is absent, so a failed open must leave nothing
    // behind.
    EXPECT_FALSE(test::file_exists(path));
}

}  // namespace
}  // namespace quarn
