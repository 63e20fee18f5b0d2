// The runs table: what a good table gives, and every fault named by line and column before
// anything runs.
#include "model/batch/runs_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/support/input_error.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

fs::path table_folder() {
    const fs::path folder = fs::path(QUARN_TEST_OUTPUT_DIR) / "runs_table";
    fs::create_directories(folder / "lakes");
    std::ofstream(folder / "lakes" / "par.inf") << "x\n";  // only its presence is checked
    std::ofstream(folder / "forcing.txt") << "x\n";
    return folder;
}

// Each call replaces the same runs.csv, so a table must be read before the next one is written.
// Binary mode keeps the line ends as the test gives them, which matters for the tables with CR LF
// or a lone CR.
fs::path write_table(const std::string& text) {
    const fs::path path = table_folder() / "runs.csv";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(RunsTable, AGoodTableGivesEveryRowWithItsPathsAndValues) {
    // Each row leaves some cells empty. An empty cell means not set, which is different from a
    // zero.
    const fs::path path = write_table(
        "name,par,forcing,lake_depth,latitude,wind_factor,air_temperature_offset\r\n"
        "north,lakes/par.inf,forcing.txt,21.5,61,,\r\n"
        "south,lakes/par.inf,,,,1.2,-2.5\r\n");
    const RunsTable table = read_runs_table(path.string());
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_FALSE(table.has_observations);
    const RunRow& north = table.rows[0];
    EXPECT_EQ(north.line, 2);
    EXPECT_EQ(north.name, "north");
    // Paths are taken from the table's own folder and not from the working folder.
    EXPECT_EQ(fs::path(north.par_path), (table_folder() / "lakes" / "par.inf").lexically_normal());
    EXPECT_EQ(fs::path(north.forcing_path), (table_folder() / "forcing.txt").lexically_normal());
    // Only filled cells of par.inf values become overrides, in the order of the columns. The wind
    // and air temperature columns go to adjustments instead.
    ASSERT_EQ(north.overrides.size(), 2u);
    EXPECT_EQ(north.overrides[0].name, "lake_depth");
    EXPECT_EQ(north.overrides[0].value, 21.5);
    EXPECT_EQ(north.overrides[1].name, "latitude");
    EXPECT_TRUE(north.adjustments.none());
    const RunRow& south = table.rows[1];
    EXPECT_EQ(south.line, 3);
    EXPECT_TRUE(south.forcing_path.empty());  // line 20 of its par.inf
    EXPECT_TRUE(south.overrides.empty());
    EXPECT_EQ(south.adjustments.wind_factor, 1.2);
    // A factor without a column stays at 1, which changes nothing.
    EXPECT_EQ(south.adjustments.shortwave_factor, 1.0);
    EXPECT_EQ(south.adjustments.air_temperature_offset, -2.5);
}

// Spreadsheets save CSV with a UTF-8 byte-order mark: the header's first column is still
// "name", and the table's identity is of its bytes.
TEST(RunsTable, AByteOrderMarkBeforeTheHeaderIsLetThrough) {
    // The last escape ends at the "n" of "name" because that is no hex digit. Before a letter from
    // a to f it would run on into the text.
    const RunsTable table =
        read_runs_table(write_table("\xEF\xBB\xBFname,par\r\nnorth,lakes/par.inf\r\n").string());
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].name, "north");
    EXPECT_EQ(table.rows[0].line, 2);
    const RunsTable plain =
        read_runs_table(write_table("name,par\r\nnorth,lakes/par.inf\r\n").string());
    EXPECT_NE(table.identity, plain.identity);
    EXPECT_EQ(plain.identity.size(), 16u);
}

// A runs table is read by the rules of every CSV file: quoted header names with blanks
// around them, lone CR line ends, a quoted name holding a comma; a quoted name over two lines
// is refused at the line its row starts on, and the lines after it are counted on.
TEST(RunsTable, ReadByTheRulesOfEveryCsvFile) {
    // Three lines ended by CR alone. The blanks around the header names are dropped, but the comma
    // and blank inside the quoted name belong to it.
    const RunsTable table = read_runs_table(
        write_table("\" name \", par \rnorth,lakes/par.inf\r\"south, deep\",lakes/par.inf\r")
            .string());
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[1].name, "south, deep");
    EXPECT_EQ(table.rows[1].line, 3);
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"name,par\rnorth,lakes/par.inf\r\"two\rlines\",lakes/par.inf\r",
         "runs.csv:3: name: expected a name usable as a folder name"},
        {"name,par\rn,\"lakes/\rpar.inf\"x\r", "runs.csv:3: a field in quotes: expected a comma"},
    };
    for (const auto& c : cases) {
        try {
            read_runs_table(write_table(c.text).string());
            ADD_FAILURE() << c.text;
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(RunsTable, FaultsNameTheLineAndTheColumn) {
    struct Case {
        const char* table;
        const char* message;  // after "runs.csv:"
    };
    const Case cases[] = {
        {"name,par,depth\n", "1: column \"depth\": expected name, par, forcing"},
        {"name,par,par\n", "1: column \"par\": expected each column once, found it twice"},
        {"name,forcing\n", "1: the header: expected a column par, found none"},
        {"name,par,forcing_file\n", "1: column \"forcing_file\": expected a numeric parameter"},
        {"name,par\na,lakes/par.inf,3\n",
         "2: the row: expected 2 fields, as the header has, found 3"},
        {"name,par\n,lakes/par.inf\n", "2: name: expected a name usable as a folder name"},
        {"name,par\na/b,lakes/par.inf\n", "2: name: expected a name usable as a folder name"},
        {"name,par\n..,lakes/par.inf\n", "2: name: expected a name usable as a folder name"},
        {"name,par\nx..y,lakes/par.inf\n", "2: name: expected a name usable as a folder name"},
        {"name,par\na,lakes/par.inf\n\nb,lakes/par.inf\na,lakes/par.inf\n",
         "5: name: expected a name no other row has, found \"a\", the name of line 2"},
        {"name,par\na,\n", "2: par: expected a parameter file, found an empty field"},
        {"name,par\na,lakes/none.inf\n",
         "2: par: expected an existing file, found \"lakes/none.inf\""},
        {"name,par,forcing\na,lakes/par.inf,nowhere.txt\n",
         "2: forcing: expected an existing file, found \"nowhere.txt\""},
        {"name,par,obs_ice\na,lakes/par.inf,ice.csv\n", "2: obs_ice: expected an existing file"},
        {"name,par,lake_depth\na,lakes/par.inf,21m\n",
         "2: lake_depth: expected a number, found \"21m\""},
        {"name,par,fetch\na,lakes/par.inf,nan\n", "2: fetch: expected a number, found \"nan\""},
        {"name,par,fetch\na,lakes/par.inf,0x10\n", "2: fetch: expected a number, found \"0x10\""},
        {"name,par,sediments\na,lakes/par.inf,0.5\n",
         "2: sediments: expected a whole number, found \"0.5\""},
        {"name,par,wind_factor\na,lakes/par.inf,-1\n",
         "2: wind_factor: expected a factor of 0 or more, found \"-1\""},
        {"name,par,shortwave_factor\na,lakes/par.inf,-0.5\n",
         "2: shortwave_factor: expected a factor of 0 or more, found \"-0.5\""},
        {"name,par,shortwave_factor\n\"a\",lakes/par.inf,\"1,5\"\n",
         "2: shortwave_factor: expected a number, found \"1,5\""},
        {"", "the table is empty (no header line)"},
        {"name,par,thermocline_diffusion\na,lakes/par.inf,yes please\n",
         "2: thermocline_diffusion: expected on or off, found \"yes please\""},
        {"name,par,stable_zeta_max\na,lakes/par.inf,11\n",
         "2: stable_zeta_max: expected a number from 0 to 10, found \"11\""},
        {"name,par,thermocline_diffusion_a\na,lakes/par.inf,1e-7m\n",
         "2: thermocline_diffusion_a: expected a number from 1e-10 to 0.0001"},
        {"name,par,thermocline_diffusion_kz_min\na,lakes/par.inf,0.001\n",
         "2: thermocline_diffusion_kz_min: expected no more than thermocline_diffusion_kz_max"},
    };
    // Every case is tried even after one fails, since ADD_FAILURE does not leave the test.
    for (const Case& c : cases) {
        const fs::path path = write_table(c.table);
        try {
            read_runs_table(path.string());
            ADD_FAILURE() << "no error for: " << c.table;
        } catch (const InputError& e) {
            // Searched for as a part of the message, so a case may give only its beginning and
            // need not repeat the folder's path.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.table << "\n  gave: " << e.what();
        }
    }
}

TEST(RunsTable, PhysicsOptionColumnsSetTheRowsOptions) {
    // A switch may be written in several ways: on and 1 turn it on, off and false turn it off. An
    // empty cell leaves the default.
    const fs::path path = write_table(
        "name,par,thermocline_diffusion,thermocline_diffusion_a,stable_surface_layer,"
        "stable_zeta_max\n"
        "plain,lakes/par.inf,,,,\n"
        "both,lakes/par.inf,on,5e-8,1,0.5\n"
        "off,lakes/par.inf,off,,false,\n");
    const RunsTable table = read_runs_table(path.string());
    ASSERT_EQ(table.rows.size(), 3u);
    // Compared with a default object and not with written numbers, so the test still holds when a
    // default changes.
    const PhysicsOptions defaults;
    const PhysicsOptions& plain = table.rows[0].physics;
    EXPECT_FALSE(plain.thermocline_diffusion);
    EXPECT_FALSE(plain.stable_surface_layer);
    EXPECT_EQ(plain.thermocline_diffusion_a, defaults.thermocline_diffusion_a);
    const PhysicsOptions& both = table.rows[1].physics;
    EXPECT_TRUE(both.thermocline_diffusion);
    EXPECT_EQ(both.thermocline_diffusion_a, 5e-8);
    // An option that has no column keeps its default even in a row that sets its neighbours.
    EXPECT_EQ(both.thermocline_diffusion_alpha, defaults.thermocline_diffusion_alpha);
    EXPECT_TRUE(both.stable_surface_layer);
    EXPECT_EQ(both.stable_zeta_max, 0.5);
    EXPECT_FALSE(table.rows[2].physics.thermocline_diffusion);
    EXPECT_FALSE(table.rows[2].physics.stable_surface_layer);
    EXPECT_TRUE(table.rows[1].overrides.empty());  // options are no par.inf lines
}

TEST(RunsTable, RecordsFromMemoryResolvePathsAgainstTheirBaseFolder) {
    // Each record carries its own line number, which is what an error reports. The forcing file
    // stands in as observations, since only its presence is checked.
    const std::vector<CsvRecord> records{{1, {"name", "par", "obs_temperature"}},
                                         {2, {"a", "lakes/par.inf", "forcing.txt"}}};
    const RunsTable table = runs_table_from_records(records, "data frame", table_folder().string());
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_TRUE(table.has_observations);
    EXPECT_EQ(fs::path(table.rows[0].obs_temperature),
              (table_folder() / "forcing.txt").lexically_normal());
    try {
        runs_table_from_records({{1, {"name", "par"}}, {2, {"a", "none.inf"}}}, "data frame",
                                table_folder().string());
        FAIL();
    } catch (const InputError& e) {
        // rfind from position 0 tests that the message begins with this text: the given source
        // name takes the place of a file path.
        EXPECT_EQ(std::string(e.what()).rfind("data frame:2: par:", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace quarn
