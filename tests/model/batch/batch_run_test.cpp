// One batch row with physics options: the run the options give, and the result folder that
// says what "par.inf" cannot hold.
#include "model/batch/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/formats/parameter_set.h"
#include "model/run/memory_run.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Runs the sample lake twice as a batch row, once with default physics and once with two options
// on, and compares each summary with a direct in-memory run of the same input. Then it looks at
// what the rows left on disk: physics.yaml appears only for the row whose options differ from the
// defaults. The text checks come after both rows have run, because they read the folders those
// rows wrote.
std::string sample(const std::string& name) {
    return std::string(QUARN_TEST_DATA_DIR) + "/../../sample/" + name;
}

std::string text_of(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BatchRun, RowPhysicsOptionsGiveTheRunOfThoseOptions) {
    const fs::path out = fs::path(QUARN_TEST_OUTPUT_DIR) / "batch_run_physics";
    // A physics.yaml left by an earlier run of the test would spoil the check that the plain row
    // writes none.
    fs::remove_all(out);
    PhysicsOptions on;
    on.thermocline_diffusion = true;
    on.thermocline_diffusion_a = 8e-8;
    on.stable_surface_layer = true;
    struct Case {
        const char* name;
        PhysicsOptions physics;
    } cases[] = {{"plain", PhysicsOptions{}}, {"options", on}};
    for (const Case& c : cases) {
        RunRow row;
        row.name = c.name;
        row.par_path = sample("par.inf");
        row.forcing_path = sample("forcing_typeB.txt");
        row.physics = c.physics;
        const BatchRecord record = run_batch_row(row, out.string());
        ASSERT_TRUE(record.ok) << record.message;
        ParameterSet set = read_parameter_set(sample("par.inf"));
        const MemoryRun direct =
            run_in_memory(set, sample("forcing_typeB.txt"), {}, false, c.physics);
        // Compared without a tolerance: the row and the direct run are expected to do the same
        // arithmetic, so any difference in the last digit counts.
        EXPECT_EQ(record.summary.max_surface_temp_c, direct.summary.max_surface_temp_c) << c.name;
        EXPECT_EQ(record.summary.mean_mixed_layer_depth_m, direct.summary.mean_mixed_layer_depth_m)
            << c.name;
        EXPECT_EQ(record.summary.seasons.size(), direct.summary.seasons.size()) << c.name;
    }
    EXPECT_FALSE(fs::exists(out / "plain" / "physics.yaml"));
    const std::string yaml = text_of(out / "options" / "physics.yaml");
    // Searching for the lines as one string also fixes their order and form: a switch is written
    // as on, and 8e-8 as 8e-08.
    EXPECT_NE(
        yaml.find("physics:\n  thermocline_diffusion: on\n  thermocline_diffusion_a: 8e-08\n"),
        std::string::npos)
        << yaml;
    EXPECT_NE(yaml.find("  stable_surface_layer: on\n"), std::string::npos) << yaml;
    // The two runs differ: the options reach the physics.
    const MemoryRun a = run_in_memory(read_parameter_set(sample("par.inf")),
                                      sample("forcing_typeB.txt"), {}, false, on);
    const MemoryRun b = run_in_memory(read_parameter_set(sample("par.inf")),
                                      sample("forcing_typeB.txt"), {}, false);
    // Without this the comparisons above would also pass if both ways of running ignored the
    // options.
    EXPECT_NE(a.summary.max_surface_temp_c, b.summary.max_surface_temp_c);
}

}  // namespace
}  // namespace quarn
