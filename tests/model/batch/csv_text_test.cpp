// Splitting CSV text into records with their lines, and quoting fields for writing.
#include "model/batch/csv_text.h"

#include <gtest/gtest.h>

#include "model/input_error.h"

namespace quarn {
namespace {

using Fields = std::vector<std::string>;

TEST(CsvText, RecordsKeepTheLineTheyStartOn) {
    const std::string text =
        "name,par\r\n"
        "\r\n"
        "  a , x.inf\r\n"
        "\"b, the second\",\"two\nlines\"\n"
        "c,\"say \"\"hi\"\"\"\n";
    const std::vector<CsvRecord> records = parse_csv(text, "runs.csv");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].line, 3);
    EXPECT_EQ(records[1].fields, (Fields{"a", "x.inf"}));
    EXPECT_EQ(records[2].line, 4);
    EXPECT_EQ(records[2].fields, (Fields{"b, the second", "two\nlines"}));
    EXPECT_EQ(records[3].line, 6);
    EXPECT_EQ(records[3].fields, (Fields{"c", "say \"hi\""}));
    // Each record knows its characters in the text, line end left out.
    EXPECT_EQ(text.substr(records[1].begin, records[1].end - records[1].begin), "  a , x.inf");
    // The span is the raw text, with quotes and outer blanks still in it, unlike the decoded
    // fields.
    EXPECT_EQ(text.substr(records[2].begin, records[2].end - records[2].begin),
              "\"b, the second\",\"two\nlines\"");
}

// A comma at the end of a line opens one more empty field, so "a,," has three; the last record
// counts without a line end.
TEST(CsvText, EmptyFieldsAndMissingFinalLineEnd) {
    const std::vector<CsvRecord> records = parse_csv("a,,\nb,c", "t.csv");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, (Fields{"a", "", ""}));
    EXPECT_EQ(records[1].fields, (Fields{"b", "c"}));
}

TEST(CsvText, BadQuotesNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"a,b\nc,\"open\nstill open",
         "t.csv:2: a field in quotes: expected its closing quote, "
         "found the end of the file"},
        {"a,b\n\"x\"y,b",
         "t.csv:2: a field in quotes: expected a comma or the end of the line "
         "after its closing quote, found \"y\""},
    };
    for (const Case& c : cases) {
        try {
            parse_csv(c.text, "t.csv");
            ADD_FAILURE() << c.text;
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Quotes are put around fields with a comma, a quote, a line break or outer blanks; " padded "
// needs them because reading trims unquoted fields. The empty last field shows only as the closing
// comma. csv_line adds no line end, so the caller has to.
TEST(CsvText, QuotedFieldsReadBackAsWritten) {
    const Fields fields{"plain", "with, comma", "with \"quote\"", "two\r\nlines", " padded ", ""};
    const std::string line = csv_line(fields);
    EXPECT_EQ(line, "plain,\"with, comma\",\"with \"\"quote\"\"\",\"two\r\nlines\",\" padded \",");
    const std::vector<CsvRecord> back = parse_csv(line + "\r\n", "t.csv");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].fields, fields);
}

}  // namespace
}  // namespace quarn
