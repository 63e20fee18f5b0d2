// The comma-separated reader under the observation files: quotes, blanks, signs, a byte-order
// mark, and the rows and headers it refuses.
#include "model/observations/csv_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/support/input_error.h"
#include "tests/text_files.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

std::string write_case(const std::string& name, const std::string& text) {
    const fs::path folder = fs::path(QUARN_TEST_OUTPUT_DIR) / "csv_table";
    fs::create_directories(folder);
    const std::string path = (folder / name).string();
    test::write_text(path, text);
    return path;
}

TEST(CsvTable, QuotesBlanksSignsAndAByteOrderMark) {
    const CsvTable t = read_csv_table(write_case("good.csv",
                                                 "\xEF\xBB\xBF step , depth_m,\ttemp_C ,note\r\n"
                                                 "1,+0.5,+4.25,\"say \"\"hi\"\", then go\"\r\n"
                                                 "2, 3 ,-1e1,\"\"\"\"\r\n"
                                                 "3,4,5,,,\r\n"));
    // The mark is not part of the first name; blanks and tabs around names are dropped.
    EXPECT_EQ(t.header, (std::vector<std::string>{"step", "depth_m", "temp_C", "note"}));
    EXPECT_EQ(csv_column(t, "step"), 0u);
    EXPECT_EQ(csv_column(t, "temp_C"), 2u);
    ASSERT_EQ(t.rows.size(), 3u);
    // A doubled quote inside a quoted field is one quote; the comma inside stays in the field.
    EXPECT_EQ(t.rows[0].fields[3], "say \"hi\", then go");
    EXPECT_EQ(t.rows[1].fields[3], "\"");
    EXPECT_EQ(csv_number(t, t.rows[0], 1, "depth_m"), 0.5);
    EXPECT_EQ(csv_number(t, t.rows[0], 2, "temp_C"), 4.25);
    EXPECT_EQ(csv_number(t, t.rows[1], 1, "depth_m"), 3);
    EXPECT_EQ(csv_number(t, t.rows[1], 2, "temp_C"), -10);
    EXPECT_EQ(csv_whole_number(t, t.rows[2], 0, "step"), 3);
    // Trailing empty fields (trailing commas) are no extra column.
    EXPECT_EQ(t.rows[2].line, 4);
}

TEST(CsvTable, NumbersThatAreNotFiniteOrMisSignedAreRefused) {
    const CsvTable t = read_csv_table(write_case(
        "numbers.csv", "v\nnan\ninf\n-inf\nINFINITY\n+-1\n++1\n+\n1e400\n 1.5x\n0x10\n"));
    for (const CsvRow& row : t.rows) {
        SCOPED_TRACE(row.fields[0]);
        EXPECT_THROW(csv_number(t, row, 0, "v"), InputError);
        EXPECT_THROW(csv_whole_number(t, row, 0, "v"), InputError);
    }
    try {
        csv_number(t, t.rows[0], 0, "temp_C");
        ADD_FAILURE() << "nan accepted";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("numbers.csv:2: temp_C: expected a number, found "
                                             "\"nan\""),
                  std::string::npos)
            << e.what();
    }
}

TEST(CsvTable, AmbiguousRowsAndHeadersNameTheLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* column;  // looked up after reading, or null
        const char* message;
    };
    const Case cases[] = {
        // A decimal comma splits 12,5 into two fields: one more than the header names.
        {"decimal_comma.csv", "step,depth_m,temp_C\n1,0,4\n2,0,12,5\n", nullptr,
         "decimal_comma.csv:3: expected at most 3 fields as the header has, found 4: a decimal "
         "comma"},
        {"decimal_comma_depth.csv", "step,depth_m,temp_C\n1,0,5,4\n", nullptr,
         "decimal_comma_depth.csv:2: expected at most 3 fields"},
        // A column named twice: which one is meant cannot be told.
        {"twice.csv", "step,depth_m,temp_C,temp_C\n1,0,4,5\n", "temp_C",
         "twice.csv:1: header: expected each column named once, found \"temp_C\" as columns 3 "
         "and 4"},
        {"twice_blanks.csv", "\n step , temp_C,depth_m,temp_C \n1,0,4,5\n", "temp_C",
         "twice_blanks.csv:2: header: expected each column named once"},
        {"missing_after_blank.csv", "\nstep,temp_C\n1,4\n", "depth_m",
         "missing_after_blank.csv:2: header: expected a column named \"depth_m\", found none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const CsvTable t = read_csv_table(write_case(c.name, c.text));
            if (c.column != nullptr) csv_column(t, c.column);
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A column named twice that no reader asks for is no ambiguity.
    const CsvTable t = read_csv_table(
        write_case("twice_unused.csv", "step,note,depth_m,note,temp_C\n1,a,0,b,4\n"));
    EXPECT_EQ(csv_column(t, "temp_C"), 4u);
}

// The observation and weather tables read by the rules of every CSV file, where this reader
// once had its own: a quoted field over two lines, lone CR line ends, text after a closing
// quote, and quoted header names with blanks around them.
TEST(CsvTable, ReadsByTheRulesOfEveryCsvFile) {
    const CsvTable t = read_csv_table(
        write_case("shared_rules.csv",
                   "\" step \",\"depth_m\",temp_C,note\r1,0,4,\"buoy A,\rmoved\"\r2,1,5,x\r"));
    EXPECT_EQ(t.header, (std::vector<std::string>{"step", "depth_m", "temp_C", "note"}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].line, 2);
    EXPECT_EQ(t.rows[0].fields[3], "buoy A,\rmoved");
    EXPECT_EQ(t.rows[1].line, 4);
    EXPECT_EQ(csv_number(t, t.rows[1], 2, "temp_C"), 5);

    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"after_quote.csv", "step,temp_C\n1,\"4\"5\n",
         "after_quote.csv:2: a field in quotes: expected a comma or the end of the line after "
         "its closing quote, found \"5\""},
        {"after_quote_cr.csv", "step,note\r1,\"a\rb\"\r2,\"c\"d\r",
         "after_quote_cr.csv:4: a field in quotes: expected a comma"},
        {"open_quote.csv", "step,note\n1,ok\n2,\"open\n3,4\n",
         "open_quote.csv:3: a field in quotes: expected its closing quote, found the end of the "
         "file"},
        {"too_many_cr.csv", "step,temp_C\r1,4\r2,12,5\r",
         "too_many_cr.csv:3: expected at most 2 fields as the header has, found 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_csv_table(write_case(c.name, c.text));
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace quarn
