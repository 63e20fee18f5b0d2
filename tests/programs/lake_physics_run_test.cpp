// Whole runs of the real 1qn on generated forcing: does the lake behave like a lake?
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/text_files.h"
#include "tools/sample_run.h"

namespace {

namespace fs = std::filesystem;
using quarn::test::read_text;

using quarn::sample_run::steps_per_day;
constexpr double lake_depth = 15.0;  // m, the depth in sample_run::par_inf_text

// One data line of a result file as numbers.
using Row = std::vector<double>;

struct RunResult {
    std::vector<Row> temperature;  // step, surface, mean, bottom, sediment, mixed layer, ice
    std::vector<Row> depth;        // step, mixed layer, ice, snow, sediment layer
    std::string all_text;          // the three files, for a search for NaN and overflow
    std::string console;
};

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::vector<Row> read_rows(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Row row;
        std::string token;
        while (fields >> token) row.push_back(std::strtod(token.c_str(), nullptr));
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// Generates the forcing, runs 1qn in a folder of its own under the build tree and reads
// the result files.
RunResult run_model(const std::string& name, char type, int years) {
    const fs::path folder = fs::path(QUARN_TEST_OUTPUT_DIR) / ("physics_run_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(fs::path(QUARN_RUN_DIR) / "1qn", folder / "1qn");
    const std::string forcing = "forcing.txt";
    const std::string make = quarn::sample_run::make_forcing_command(
        QUARN_MAKE_SAMPLE_FORCING, type, years, (folder / forcing).string());
    EXPECT_EQ(std::system(make.c_str()), 0) << make;
    const long steps = long(years) * 365 * steps_per_day;
    std::ofstream(folder / "par.inf", std::ios::binary) << quarn::sample_run::par_inf_text(
        steps, forcing, type == 'A' ? 2 : 1, QUARN_TEST_DATA_DIR "/par_front_end_defaults.inf");
    const std::string run =
        "cd \"" + folder.string() + "\" && ./1qn < /dev/null > console.txt 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0) << read_text(folder / "console.txt");

    RunResult r;
    const std::string t = read_text(folder / "Temperature.txt");
    const std::string d = read_text(folder / "Depth.txt");
    r.all_text = t + d + read_text(folder / "Flux.txt");
    r.temperature = read_rows(t);
    r.depth = read_rows(d);
    r.console = read_text(folder / "console.txt");
    return r;
}

double mean_over_days(const std::vector<Row>& rows, int column, double first_day, double last_day) {
    const std::size_t a = std::size_t(first_day * steps_per_day);
    const std::size_t b = std::min(rows.size(), std::size_t(last_day * steps_per_day));
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += rows[i][column];
    return sum / double(b - a);
}

void expect_plausible_year(const RunResult& r, const std::string& label) {
    SCOPED_TRACE(label);
    ASSERT_EQ(r.temperature.size(), std::size_t(365 * steps_per_day));
    ASSERT_EQ(r.depth.size(), r.temperature.size());
    EXPECT_NE(r.console.find(" Quarn finish"), std::string::npos);

    const std::string lower = lowercase(r.all_text);
    EXPECT_EQ(lower.find("nan"), std::string::npos);
    EXPECT_EQ(lower.find("inf"), std::string::npos);
    EXPECT_EQ(lower.find('*'), std::string::npos);

    // Ice: present through February, gone in midsummer, back before the year ends.
    const auto ice_at = [&](double day) { return r.depth[std::size_t(day * steps_per_day)][2]; };
    for (double day = 30; day <= 60; day += 5) EXPECT_GT(ice_at(day), 0.05) << "day " << day;
    for (double day = 180; day <= 280; day += 5) EXPECT_EQ(ice_at(day), 0) << "day " << day;
    EXPECT_GT(ice_at(364), 0) << "no ice at the end of December";
    double ice_off = -1;
    for (std::size_t i = 30 * steps_per_day; i < r.depth.size(); ++i) {
        if (r.depth[i][2] == 0) {
            ice_off = double(i) / steps_per_day;
            break;
        }
    }
    EXPECT_GT(ice_off, 80) << "ice-off day";
    EXPECT_LT(ice_off, 170) << "ice-off day";

    // Surface: below freezing under winter ice, warm in July.
    EXPECT_LT(mean_over_days(r.temperature, 1, 15, 45), 0.0);
    const double july = mean_over_days(r.temperature, 1, 182, 213);
    EXPECT_GT(july, 12.0);
    EXPECT_LT(july, 30.0);
    // Summer stratification: a shallow mixed layer over colder bottom water.
    EXPECT_LT(mean_over_days(r.depth, 1, 182, 213), 0.6 * lake_depth);
    EXPECT_LT(mean_over_days(r.temperature, 3, 182, 213), july - 4);

    // Autumn overturn: after the summer the mixed layer reaches the bottom on open water.
    bool overturned = false;
    for (std::size_t i = 230 * steps_per_day; i < r.depth.size() && !overturned; ++i) {
        overturned = r.depth[i][2] == 0 && r.depth[i][1] == lake_depth;
    }
    EXPECT_TRUE(overturned);

    // Shape factor on open water, where the rounded file values determine it well:
    // T_mean = T_ml - C (1 - h/D)(T_ml - T_b).
    int checked = 0;
    for (std::size_t i = 0; i < r.temperature.size(); ++i) {
        const Row& t = r.temperature[i];
        const Row& d = r.depth[i];
        const double contrast = t[5] - t[3];
        const double below = 1 - d[1] / lake_depth;
        if (d[2] != 0 || contrast < 5 || below < 0.4) continue;
        const double shape = (t[5] - t[2]) / (below * contrast);
        ASSERT_GE(shape, 0.5 - 0.01) << "step " << t[0];
        ASSERT_LE(shape, 0.8 + 0.01) << "step " << t[0];
        ++checked;
    }
    EXPECT_GT(checked, 500);
}

TEST(LakePhysicsRun, TypeAYearIsPlausible) {
    expect_plausible_year(run_model("type_a", 'A', 1), "Type A");
}

TEST(LakePhysicsRun, TypeBYearIsPlausible) {
    expect_plausible_year(run_model("type_b", 'B', 1), "Type B");
}

TEST(LakePhysicsRun, TenYearsStayFiniteWithoutDrift) {
    const RunResult r = run_model("ten_years", 'A', 10);
    ASSERT_EQ(r.temperature.size(), std::size_t(10 * 365 * steps_per_day));
    const std::string lower = lowercase(r.all_text);
    EXPECT_EQ(lower.find("nan"), std::string::npos);
    EXPECT_EQ(lower.find('*'), std::string::npos);
    // Every winter freezes and every summer warms alike: the late-summer mean water
    // temperature of the last year is close to that of the second.
    for (int year = 0; year < 10; ++year) {
        const double winter_ice = r.depth[std::size_t((year * 365 + 45) * steps_per_day)][2];
        EXPECT_GT(winter_ice, 0) << "year " << year + 1;
    }
    const double second = mean_over_days(r.temperature, 2, 365 + 220, 365 + 250);
    const double last = mean_over_days(r.temperature, 2, 9 * 365 + 220, 9 * 365 + 250);
    EXPECT_NEAR(last, second, 1.5);
    // Ten years of result files are large; the one-year runs stay behind for a look.
    fs::remove_all(fs::path(QUARN_TEST_OUTPUT_DIR) / "physics_run_ten_years");
}

}  // namespace
