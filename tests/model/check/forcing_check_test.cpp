// The forcing checker's findings and its verdict file.
#include "model/check/forcing_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "../model_test_support.h"
#include "model/check/plausibility.h"

namespace quarn {
namespace {

using test::ScratchFolder;

struct Checked {
    ScratchFolder folder;
    ForcingCheckReport report;

    Checked(int type, const std::string& steps, const std::string& forcing,
            const std::string& time_step = "30", int par_line = 0, const char* par_text = "") {
        std::vector<std::string> lines = test::default_par_lines(folder.file("f.txt"), type);
        lines[0] = steps;
        lines[11] = time_step;
        if (par_line > 0) lines[static_cast<std::size_t>(par_line - 1)] = par_text;
        test::write_file(folder.file("par.inf"), test::par_text(lines));
        test::write_file(folder.file("f.txt"), forcing);
        report = check_forcing(folder.file("par.inf"));
    }
    // All findings, one a line, with the folder removed from file names.
    std::string findings() const {
        std::string s;
        for (const CheckFinding& f : report.findings) {
            std::string t = f.text;
            // A finding can name more than one file, so the search starts again after each
            // removal. It ends because each pass makes the text shorter.
            for (std::size_t at; (at = t.find(folder.path() + "/")) != std::string::npos;) {
                t.erase(at, folder.path().size() + 1);
            }
            s += (f.severity == FindingSeverity::error ? "E " : "W ") + t + "\n";
        }
        return s;
    }
};

const char* const good_type_a = "1 5 4.5 1 3\r\n2 6 4.0 1.5 2\r\n3 7 3.5 1 1\r\n";

TEST(ForcingCheck, CleanFileIsOk) {
    Checked c(2, "2", good_type_a);
    EXPECT_STREQ(c.report.verdict(), "OK") << c.findings();
    EXPECT_EQ(c.report.records, 3);
    EXPECT_EQ(c.report.records_needed, 3);
    ASSERT_EQ(c.report.columns.size(), 5u);
    // Index 2 is what the findings call column 3, as they count from 1. Its values 4.5, 4.0 and
    // 3.5 have a mean of exactly 4, so no tolerance is needed.
    EXPECT_EQ(c.report.columns[2].name, "air temperature");
    EXPECT_EQ(c.report.columns[2].minimum, 3.5);
    EXPECT_EQ(c.report.columns[2].mean, 4.0);
    EXPECT_EQ(c.report.columns[2].maximum, 4.5);
}

TEST(ForcingCheck, Findings) {
    // Type 2 is Type A forcing with five columns. Type 1 has seven: step number, global radiation,
    // net radiation, air temperature, wet-bulb temperature, surface temperature and wind speed.
    struct Case {
        int type;
        const char* steps;
        std::string forcing;
        const char* time_step;
        const char* verdict;
        const char* findings;
    };
    // The second and third cases hold the same records, and only the number of steps differs. With
    // 1 the run reads two records and meets the bad one, which is an error; with 0 it reads one
    // and never gets there, which is a warning. One error is enough for the verdict ERRORS,
    // whatever warnings stand beside it. The order of the findings is tested too: in the fourth
    // case the step numbers come first, then the impossible wind, then the unusual values.
    const Case cases[] = {
        {2, "2", "1 5 4.5 1 3\r\n2 6 4.0 1.5 2\r\n", "30", "ERRORS",
         "E f.txt: the file holds 2 records, but the run reads 3 (par.inf line 1 holds 2, the "
         "number of steps minus one); LOAD DATA sets the number of steps from the file\n"},
        {2, "1", "1 5 4.5 1 3\r\n2 x 4.0 1.5 2\r\n", "30", "ERRORS",
         "E f.txt:2: cloud cover: expected a number, found \"x\" (record 2: the run would stop "
         "here)\n"
         "E f.txt: 1 record before the bad record, but the run reads 2 (par.inf line 1 holds 1, "
         "the number of steps minus one); LOAD DATA sets the number of steps from the file\n"},
        {2, "0", "1 5 4.5 1 3\r\n2 x 4.0 1.5 2\r\n", "30", "WARNINGS",
         "W f.txt:2: cloud cover: expected a number, found \"x\" (record 2, after the records "
         "the run reads)\n"},
        // A negative wind is no weather: the run stops at its record.
        {2, "3", "1 11 4.5 5 -1\r\n2 5 4.5 1 3\r\n4 -1 3 4 3\r\n7 5 3 1 3\r\n", "30", "ERRORS",
         "W f.txt: step numbers do not go up by one at 2 places, first at: line 3 (2 to 4), "
         "line 4 (4 to 7)\n"
         "E f.txt:1: column 5 (wind speed): -1 m/s is below 0 m/s (a wind speed is never "
         "negative)\n"
         "W f.txt:1: cloud cover 11 outside 0 to 10 tenths (2 records like this)\n"
         "W f.txt:1: dew point 5 C above the air temperature 4.5 C (2 records like this)\n"},
        {1, "0", "1 1500 900 20 21 15 2\r\n", "30", "WARNINGS",
         "W f.txt:1: wet-bulb temperature 21 C above the air temperature 20 C\n"
         "W f.txt:1: global radiation 1500 W/m2 above 1400 W/m2\n"},
        {2, "2", good_type_a, "400", "ERRORS",
         "E par.inf:12: time step: expected at most 360 minutes (6 hours) with Type A forcing, "
         "found \"400\"\n"},
        {2, "2", "", "30", "ERRORS", "E f.txt: the file holds no forcing record\n"},
    };
    for (const Case& c : cases) {
        Checked checked(c.type, c.steps, c.forcing, c.time_step);
        EXPECT_STREQ(checked.report.verdict(), c.verdict) << c.forcing;
        // Comparing the whole string also catches a finding too many or one in another order.
        EXPECT_EQ(checked.findings(), c.findings) << c.forcing;
    }
}

TEST(ForcingCheck, ANegativeNumberOfStepsIsDescribedAsTheRunTakesIt) {
    // The model program makes no step then; it reads the first record only.
    Checked checked(2, "-2", good_type_a);
    EXPECT_STREQ(checked.report.verdict(), "WARNINGS");
    // The two records left over bring no warning of their own here, unlike in a run that reads two
    // of three records.
    EXPECT_EQ(checked.findings(),
              "W par.inf:1: number of steps: line 1 holds -2, so the run makes no step: it reads "
              "the first record only and writes result files without a line; LOAD DATA sets the "
              "number of steps from the file\n");
    const std::vector<std::string> lines = report_lines(checked.report);
    // The whole line has to match, including the space at its start.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), " Records: 3; the run reads 1 and makes no step"),
        lines.end());
}

TEST(ForcingCheck, CleanEdgesAreOk) {
    struct Case {
        int type;
        const char* steps;
        const char* forcing;
    };
    // Each value that sits on a limit belongs to the accepted side: a global radiation of 1400
    // W/m2 passes here, while 1500 is a warning in the test above. In the last case each record
    // takes two lines, and that even layout is not mistaken for a missing value.
    const Case cases[] = {
        // Wet bulb equal to the air temperature, wind 0, steps from 0.
        {1, "2", "0 0 -40 5 5 4.5 0\r\n1 800 300 20 20 15 0\r\n2 1400 900 -30 -30 -1 3\r\n"},
        // Cloud exactly 0 and 10, dew point equal to the air temperature, steps from 100.
        {2, "2", "100 0 4.5 4.5 0\r\n101 10 3.0 3.0 2.5\r\n102 5 -40 -40 0\r\n"},
        // Comma-separated values, one record a line, and records spread evenly over lines.
        {2, "1", "1,5,4.5,1.0,3.0\r\n2,6,4.0,1.5,2.0\r\n"},
        {2, "1", "1 5 4.5\r\n1 3\r\n2 6 4.0\r\n1.5 2\r\n"},
    };
    for (const Case& c : cases) {
        Checked checked(c.type, c.steps, c.forcing);
        // The findings are printed on failure, because the verdict alone would not tell which
        // limit was hit.
        EXPECT_STREQ(checked.report.verdict(), "OK") << c.forcing << checked.findings();
    }
}

TEST(ForcingCheck, ImpossibleValuesAndLayoutFindings) {
    // No verdict is listed, since the E or W at the start of each finding already shows the
    // severity.
    struct Case {
        int type;
        const char* steps;
        std::string forcing;
        const char* findings;
    };
    // The counts are of records, not of values or columns. In the first case record 2 has two
    // temperatures below absolute zero but adds one to the count, and the text describes the first
    // record only. In the same way a net radiation of 20000 and a wind of 101 in the next record
    // share one finding. With the decimal comma, "1 5 -73,5 -80 3" is read as air -73, dew point 5
    // and wind -80; the 3 left over starts no new record, so the step numbers still go from 1 to
    // 2.
    const Case cases[] = {
        {1, "1", "1 0 -40 5 4 -300 3\r\n2 0 -40 -274 -280 4.5 3\r\n",
         "E f.txt:1: column 6 (surface temperature): -300 C is below absolute zero (-273.15 C) "
         "(2 records like this)\n"},
        {2, "0", "1 5 4.5 -273.16 3\r\n",
         "E f.txt:1: column 4 (dew point): -273.16 C is below absolute zero (-273.15 C)\n"},
        // A dew point at or below -243.12 C leaves the run without a humidity (it stops there);
        // just above, the humidity is 0, merely unusual.
        {2, "2", "1 5 -20 -25 3\r\n2 5 -20 -243.12 3\r\n3 5 -20 -244 3\r\n",
         "E f.txt:2: column 4 (dew point): -243.12 C gives an air humidity that is NaN: the run "
         "stops at this record (2 records like this)\n"},
        {2, "0", "1 5 -20 -243 3\r\n", ""},
        // Values each finite, but beyond any weather at a lake: the run stops at the record,
        // as it does at a temperature below absolute zero.
        {2, "2", "1 5 4.5 1 3\r\n2 5 1e30 1 3\r\n3 5 4.5 1 3\r\n",
         "E f.txt:2: column 3 (air temperature): 1e+30 C is above 100 C, hotter than any air or "
         "water at a lake\n"},
        {1, "2", "1 0 -40 5 4 4.5 3\r\n2 0 -40 5 4 1e100 3\r\n3 0 -40 5 4 4.5 3\r\n",
         "E f.txt:2: column 6 (surface temperature): 1e+100 C is above 100 C, hotter than any "
         "air or water at a lake\n"},
        {1, "1", "1 0 2e4 5 4 4.5 3\r\n2 0 -40 5 4 4.5 101\r\n",
         "E f.txt:1: column 3 (net radiation): 20000 W/m2 is beyond 10000 W/m2, stronger "
         "than any radiation at the ground (2 records like this)\n"},
        // After the records the run reads, the same record stops nothing.
        {1, "1", "1 0 -40 5 4 4.5 3\r\n2 0 -40 5 4 4.5 3\r\n3 0 -40 5 4 1e100 3\r\n",
         "W f.txt: the file holds 3 records, but the run reads 2 (par.inf line 1 holds 1, the "
         "number of steps minus one); LOAD DATA sets the number of steps from the file (the "
         "records after those are not used)\n"
         "W f.txt:3: column 6 (surface temperature): 1e+100 C is above 100 C, hotter than any "
         "air or water at a lake (after the records the run reads)\n"},
        // A decimal comma: read as two values, so the record is shifted.
        {2, "1", "1 5 -73,5 -80 3\r\n2 5 4.5 1 3\r\n",
         "E f.txt:1: column 5 (wind speed): -80 m/s is below 0 m/s (a wind speed is never "
         "negative)\n"
         "W f.txt:1: dew point 5 C above the air temperature -73 C\n"
         "W f.txt:1: a comma between digits in \"-73,5\": the comma separates values, so a "
         "decimal comma splits one value in two and shifts the rest of the record; write a "
         "decimal point\n"},
        {2, "0", "1,5,9,5,1,0,3,0\r\n",
         "W f.txt:1: a comma between digits in \"1,5,9,5,1,0,3,0\": the comma separates values, "
         "so a decimal comma splits one value in two and shifts the rest of the record; write "
         "a decimal point\n"},
        // A record lacking its last value takes the next line's step number as its wind.
        {2, "3", "1 5 4.5 1 3\r\n2 6 4.0 1.5\r\n3 7 3.5 1 1\r\n4 7 3.5 1 1\r\n5 7 3.5 1 1\r\n",
         "W f.txt: step numbers do not go up by one at 1 place: line 4 (2 to 4)\n"
         "W f.txt:2: record 2 runs over lines 2 to 3, while the other records hold one line "
         "each: a value is probably missing on line 2, and the record takes its last values "
         "from the next line\n"},
        {2, "1", "1 5 4.5 1 3\r\n2 6 4.0 1.5 2\r\n3 7 3.5 1 1\r\n",
         "W f.txt: the file holds 3 records, but the run reads 2 (par.inf line 1 holds 1, the "
         "number of steps minus one); LOAD DATA sets the number of steps from the file (the "
         "records after those are not used)\n"},
    };
    // In the case with a missing wind, record 2 takes the 3 from the next line and the rest of
    // that line is dropped. The next record starts with step 4, hence the gap from 2 to 4. Five
    // lines thus give four records, just what 3 steps need, and no finding about the count
    // appears.
    for (const Case& c : cases) {
        Checked checked(c.type, c.steps, c.forcing);
        EXPECT_EQ(checked.findings(), c.findings) << c.forcing;
    }
}

TEST(ForcingCheck, NonFiniteValuesAreErrorsOncePerRecord) {
    // The readers refuse "inf" and "nan" texts; values made in memory can still be so.
    Plausibility plausibility(forcing_type_a, "f.txt");
    // NaN compares false with any limit, so range tests alone could let it through; it needs a
    // test of its own.
    ForcingColumns c;
    c.count = a_columns;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The air temperature and the wind are both bad, but a record is reported once, by its first
    // bad column. Added twice, the four bad values make one finding that counts 2 records.
    const double values[a_columns] = {1, 5, nan, 1, inf};
    std::copy(values, values + a_columns, c.values);
    plausibility.add(c, 7);
    plausibility.add(c, 8);
    std::vector<CheckFinding> findings;
    plausibility.report(findings);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].severity, FindingSeverity::error);
    EXPECT_EQ(findings[0].text,
              "f.txt:7: column 3 (air temperature): nan is not a finite number (2 records like "
              "this)");
}

TEST(ForcingCheck, ParameterLinesWithMoreOfANumberAfterTheValue) {
    struct Case {
        int line;
        const char* text;
        const char* findings;
    };
    // A finding needs a comma with a digit right after it, even if a space stands before the
    // comma, as in "2 ,5". Words after the value, or a comma followed by words, are taken as a
    // remark, and "30." is a complete number.
    const Case cases[] = {
        {9, "0,07",
         "W par.inf:9: water albedo: the line \"0,07\" is read as \"0\", and the rest of the "
         "line is ignored; a decimal comma? write a decimal point\n"},
        {8, "43,10",
         "W par.inf:8: fetch: the line \"43,10\" is read as \"43\", and the rest of the line is "
         "ignored; a decimal comma? write a decimal point\n"},
        {23, "2 ,5",
         "W par.inf:23: forcing type: the line \"2 ,5\" is read as \"2\", and the rest of the "
         "line is ignored; a decimal comma? write a decimal point\n"},
        {6, "21 m", ""},
        {6, "21, lake depth", ""},
        {12, "30.", ""},
    };
    for (const Case& c : cases) {
        Checked checked(2, "2", good_type_a, "30", c.line, c.text);
        EXPECT_EQ(checked.findings(), c.findings) << c.text;
    }
    // An empty line before: the value comes late, and the finding names its real line.
    ScratchFolder folder;
    std::vector<std::string> lines = test::default_par_lines(folder.file("f.txt"), 2);
    lines[0] = "2";
    lines[8] = "0,07";
    lines.insert(lines.begin() + 3, "");
    // The last default line gives way to a 0.5 that is added after the joined text, with its own
    // line end.
    lines.pop_back();
    test::write_file(folder.file("par.inf"), test::par_text(lines) + "0.5\r\n");
    test::write_file(folder.file("f.txt"), good_type_a);
    const ForcingCheckReport report = check_forcing(folder.file("par.inf"));
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_NE(report.findings[0].text.find("par.inf:10: water albedo: the line \"0,07\""),
              std::string::npos)
        << report.findings[0].text;
}

TEST(ForcingCheck, AMissingForcingFileNamesItsParameterLine) {
    ScratchFolder folder;
    test::write_file(folder.file("par.inf"),
                     test::par_text(test::default_par_lines(folder.file("none.txt"), 2)));
    const ForcingCheckReport report = check_forcing(folder.file("par.inf"));
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_NE(report.findings[0].text.find(
                  "none.txt: cannot open the file (No such file or directory), named on "
                  "par.inf line 20"),
              std::string::npos)
        << report.findings[0].text;
}

TEST(ForcingCheck, ReportLinesAndStatusFileShowControlCharactersEscaped) {
    ForcingCheckReport report;
    // The length 19 is needed because the text holds a zero byte at position 15, where a plain C
    // string would end. The escape byte, the zero and 0xFF are the three that must come out as \x
    // and two hex digits.
    report.findings.push_back(
        {FindingSeverity::warning, std::string("f\x1b[31m.txt:1: \0odd\xff", 19)});
    const std::vector<std::string> lines = report_lines(report);
    // One line for the finding and one more that the report adds after it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " WARNING: f\\x1B[31m.txt:1: \\x00odd\\xFF");
    ScratchFolder folder;
    ASSERT_TRUE(write_status_file(folder.file("st.inf"), report));
    // The status file has the verdict on its first line, so the findings carry no WARNING label
    // there. Its lines end with CR and LF.
    EXPECT_EQ(test::read_file(folder.file("st.inf")),
              "WARNINGS\r\nf\\x1B[31m.txt:1: \\x00odd\\xFF\r\n");
}

TEST(ForcingCheck, AForcingFileThatIsAResultFileIsAnError) {
    ScratchFolder folder;
    // The records are sound, so it is the name Depth.txt alone that makes this an error.
    test::write_file(folder.file("Depth.txt"), good_type_a);
    test::write_file(folder.file("par.inf"),
                     test::par_text(test::default_par_lines(folder.file("Depth.txt"), 2)));
    const ForcingCheckReport report = check_forcing(folder.file("par.inf"));
    EXPECT_STREQ(report.verdict(), "ERRORS");
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_NE(report.findings[0].text.find("is one of the result files"), std::string::npos);
}

TEST(ForcingCheck, APipeIsRefusedWithoutWaitingForAWriter) {
    // Opening a FIFO for reading waits for a writer; none comes here.
    ScratchFolder folder;
    const std::string fifo = folder.file("pipe.txt");
    // A checker that opened the pipe in the usual way would hang here instead of failing, so the
    // test must make sure that the pipe really exists before it goes on.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> lines = test::default_par_lines(fifo, 1);
    test::write_file(folder.file("par.inf"), test::par_text(lines));
    const ForcingCheckReport report = check_forcing(folder.file("par.inf"));
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].severity, FindingSeverity::error);
    // The scratch folder is not removed from the text here, so the message starts with the full
    // path.
    EXPECT_EQ(report.findings[0].text,
              fifo +
                  ": the forcing file is a pipe, whose text can be read only once, and "
                  "the checker reads the file more than once (check a copy saved as a plain "
                  "file), named on par.inf line 20");
}

TEST(ForcingCheck, MissingParameterFileIsAnError) {
    ScratchFolder folder;
    const ForcingCheckReport report = check_forcing(folder.file("par.inf"));
    EXPECT_STREQ(report.verdict(), "ERRORS");
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_NE(report.findings[0].text.find("par.inf: cannot open the file"), std::string::npos);
    // The check must not leave an empty par.inf behind where there was none.
    EXPECT_FALSE(test::file_exists(folder.file("par.inf")));
}

TEST(ForcingCheck, StatusFileHoldsVerdictThenFindings) {
    Checked c(2, "5", good_type_a);
    const std::string path = c.folder.file("st.inf");
    ASSERT_TRUE(write_status_file(path, c.report));
    const std::string text = test::read_file(path);
    // A search from the end limited to position 0 finds the text only at the start of the file, so
    // the verdict has to come first.
    EXPECT_EQ(text.rfind("ERRORS\r\n", 0), 0u);
    EXPECT_NE(text.find("f.txt: the file holds 3 records, but the run reads 6"), std::string::npos);
    // One line end for the verdict and one for the single finding.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    // No temporary file may remain beside the status file once it has been written.
    EXPECT_FALSE(test::file_exists(path + ".tmp"));
}

}  // namespace
}  // namespace quarn
