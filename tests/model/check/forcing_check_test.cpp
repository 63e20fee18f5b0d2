// The forcing checker's findings and its verdict file.
#include "model/check/forcing_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../model_test_support.h"

namespace quarn {
namespace {

using test::ScratchFolder;

struct Checked {
    ScratchFolder folder;
    ForcingCheckReport report;

    Checked(int type, const std::string& steps, const std::string& forcing,
            const std::string& time_step = "30") {
        std::vector<std::string> lines = test::default_par_lines(folder.file("f.txt"), type);
        lines[0] = steps;
        lines[11] = time_step;
        test::write_file(folder.file("par.inf"), test::par_text(lines));
        test::write_file(folder.file("f.txt"), forcing);
        report = check_forcing(folder.file("par.inf"));
    }
    // All findings, one a line, with the folder removed from file names.
    std::string findings() const {
        std::string s;
        for (const CheckFinding& f : report.findings) {
            std::string t = f.text;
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
    EXPECT_EQ(c.report.columns[2].name, "air temperature");
    EXPECT_EQ(c.report.columns[2].minimum, 3.5);
    EXPECT_EQ(c.report.columns[2].mean, 4.0);
    EXPECT_EQ(c.report.columns[2].maximum, 4.5);
}

TEST(ForcingCheck, Findings) {
    struct Case {
        int type;
        const char* steps;
        std::string forcing;
        const char* time_step;
        const char* verdict;
        const char* findings;
    };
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
        {2, "3", "1 11 4.5 5 -1\r\n2 5 4.5 1 3\r\n4 -1 3 4 3\r\n7 5 3 1 3\r\n", "30", "WARNINGS",
         "W f.txt: step numbers do not go up by one at 2 places, first at: line 3 (2 to 4), "
         "line 4 (4 to 7)\n"
         "W f.txt:1: cloud cover 11 outside 0 to 10 tenths (2 records like this)\n"
         "W f.txt:1: dew point 5 C above the air temperature 4.5 C (2 records like this)\n"
         "W f.txt:1: negative wind speed -1\n"},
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
        EXPECT_EQ(checked.findings(), c.findings) << c.forcing;
    }
}

TEST(ForcingCheck, AForcingFileThatIsAResultFileIsAnError) {
    ScratchFolder folder;
    test::write_file(folder.file("Depth.txt"), good_type_a);
    test::write_file(folder.file("par.inf"),
                     test::par_text(test::default_par_lines(folder.file("Depth.txt"), 2)));
    const ForcingCheckReport report = check_forcing(folder.file("par.inf"));
    EXPECT_STREQ(report.verdict(), "ERRORS");
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_NE(report.findings[0].text.find("is one of the result files"), std::string::npos);
}

TEST(ForcingCheck, MissingParameterFileIsAnError) {
    ScratchFolder folder;
    const ForcingCheckReport report = check_forcing(folder.file("par.inf"));
    EXPECT_STREQ(report.verdict(), "ERRORS");
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_NE(report.findings[0].text.find("par.inf: cannot open the file"), std::string::npos);
    EXPECT_FALSE(test::file_exists(folder.file("par.inf")));
}

TEST(ForcingCheck, StatusFileHoldsVerdictThenFindings) {
    Checked c(2, "5", good_type_a);
    const std::string path = c.folder.file("st.inf");
    ASSERT_TRUE(write_status_file(path, c.report));
    const std::string text = test::read_file(path);
    EXPECT_EQ(text.rfind("ERRORS\r\n", 0), 0u);
    EXPECT_NE(text.find("f.txt: the file holds 3 records, but the run reads 6"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_FALSE(test::file_exists(path + ".tmp"));
}

}  // namespace
}  // namespace quarn
