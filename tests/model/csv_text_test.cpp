// The one CSV reader and writer: records with their lines, and quoting fields for writing.
#include "model/support/csv_text.h"

#include <gtest/gtest.h>

#include "model/support/input_error.h"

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
    // A wrong count has to end the test here: the lines below index the records and would read
    // past the end of a shorter vector.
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
    // The range is raw text: the enclosing quotes and the line end between them are in it,
    // although the parsed fields have lost those quotes.
    EXPECT_EQ(text.substr(records[2].begin, records[2].end - records[2].begin),
              "\"b, the second\",\"two\nlines\"");
}

TEST(CsvText, EmptyFieldsAndMissingFinalLineEnd) {
    const std::vector<CsvRecord> records = parse_csv("a,,\nb,c", "t.csv");
    ASSERT_EQ(records.size(), 2u);
    // Two commas make three fields, so the last one exists and is empty although nothing follows
    // its comma.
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
            // The call has to throw. If it returns, the failure is noted without leaving the loop,
            // so a later case is still tried.
            parse_csv(c.text, "t.csv");
            ADD_FAILURE() << c.text;
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(CsvText, QuotedFieldsReadBackAsWritten) {
    const Fields fields{"plain", "with, comma", "with \"quote\"", "two\r\nlines", " padded ", ""};
    const std::string line = csv_line(fields);
    // Four fields get quotes: for a comma, a quote, a line end and outer blanks. Without them "
    // padded " would come back as "padded", because the reader trims unquoted fields. The empty
    // last field is written as nothing, which leaves the line ending in a comma.
    EXPECT_EQ(line, "plain,\"with, comma\",\"with \"\"quote\"\"\",\"two\r\nlines\",\" padded \",");
    const std::vector<CsvRecord> back = parse_csv(line + "\r\n", "t.csv");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].fields, fields);
}

// The rules, case by case: each record as its line and fields.
TEST(CsvText, OneSetOfRules) {
    struct Record {
        long line;
        Fields fields;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Record> records;
    };
    const Case cases[] = {
        {"LF, CR LF and a lone CR each end one line",
         "a,b\nc,d\r\ne,f\rg,h",
         {{1, {"a", "b"}}, {2, {"c", "d"}}, {3, {"e", "f"}}, {4, {"g", "h"}}}},
        {"a lone CR ends a line of a file written with lone CRs throughout",
         "step,temp_C\r1,4.5\r\r2,5\r",
         {{1, {"step", "temp_C"}}, {2, {"1", "4.5"}}, {4, {"2", "5"}}}},
        {"line ends in quotes stay in the field and count as lines",
         "\"one\ntwo\",x\n\"three\r\nfour\",y\n\"five\rsix\",z\nlast,w\n",
         {{1, {"one\ntwo", "x"}},
          {3, {"three\r\nfour", "y"}},
          {5, {"five\rsix", "z"}},
          {7, {"last", "w"}}}},
        {"commas and doubled quotes in quotes",
         "\"a, b\",\"say \"\"hi\"\"\",\"\"\"\"\"\"\n",
         {{1, {"a, b", "say \"hi\"", "\"\""}}}},
        {"blanks around unquoted fields go, in quotes they stay, after a closing quote too",
         "  a ,\tb\t, \" c \" ,\"\"  \n",
         {{1, {"a", "b", " c ", ""}}}},
        {"a quote inside an unquoted field is a character",
         "12\"5,ab\"c\"\n",
         {{1, {"12\"5", "ab\"c\""}}}},
        {"a byte-order mark at the start is no part of the first field",
         "\xEF\xBB\xBFname,par\n",
         {{1, {"name", "par"}}}},
        {"blank lines are skipped and still counted",
         "\n  \t\r\na\n\n\rb\n",
         {{3, {"a"}}, {6, {"b"}}}},
        {"empty fields and no final line end", "a,,\n,b", {{1, {"a", "", ""}}, {2, {"", "b"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CsvRecord> records = parse_csv(c.text, "t.csv");
        // This guards the indexing of both vectors below. It also leaves the whole test, so cases
        // after one with a wrong count are not tried.
        ASSERT_EQ(records.size(), c.records.size());
        for (std::size_t k = 0; k < records.size(); ++k) {
            EXPECT_EQ(records[k].line, c.records[k].line) << "record " << k;
            EXPECT_EQ(records[k].fields, c.records[k].fields) << "record " << k;
        }
    }
}

// Refused text names the file and the line: of the text after a closing quote, or of the
// start of the record whose quote is never closed.
TEST(CsvText, RefusedTextNamesFileAndLine) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"a\n\"x\"y\n",
         "t.csv:2: a field in quotes: expected a comma or the end of the line after its "
         "closing quote, found \"y\""},
        {"a\n\"x\" \"y\"\n",
         "t.csv:2: a field in quotes: expected a comma or the end of the line after its "
         "closing quote, found \"\"\""},
        // Lines are counted through the line ends inside quotes, of every kind.
        {"\"1\n2\r\n3\r4\"\nb,\"c\"d",
         "t.csv:5: a field in quotes: expected a comma or the end of the line after its "
         "closing quote, found \"d\""},
        {"h\r\r\"open\rstill",
         "t.csv:3: a field in quotes: expected its closing quote, found the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse_csv(c.text, "t.csv");
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Whatever the fields hold, the written line reads back as the same fields.
TEST(CsvText, WrittenFieldsReadBack) {
    const std::vector<Fields> rows{
        {"a\rb", "c\r\n", "\"", "\"\"x", ",", " ", "\t", "x\"", "\xEF\xBB\xBFnot a mark"},
        {"", "", ""},
        {"\n"},
    };
    std::string text;
    for (const Fields& row : rows) text += csv_line(row) + "\n";
    // The mark only counts at the start of the text: put a plain record first.
    const std::vector<CsvRecord> back = parse_csv("first\n" + text, "t.csv");
    // The extra one is the plain record "first", which is also why the loop below compares back[k
    // + 1] with rows[k].
    ASSERT_EQ(back.size(), rows.size() + 1);
    for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(back[k + 1].fields, rows[k]);
    EXPECT_EQ(quoted_csv_field("plain text"), "plain text");
    // A lone CR needs quotes because the reader takes it for a line end: bare, this field would
    // split into two records.
    EXPECT_EQ(quoted_csv_field("a\rb"), "\"a\rb\"");
}

}  // namespace
}  // namespace quarn
