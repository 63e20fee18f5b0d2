// Golden runs that see every bit: each run hashes the raw doubles of the lake state and the
// fluxes of every step, the physics' warnings and how the run ended, and compares the hash
// with tests/data/golden/step_hashes.txt. The result files round to a few decimals; this
// catches any change of a result bit (an operation reordered, a constant written another way).
//
// When a change of results is intended, write the new hashes with
//   QUARN_WRITE_STEP_HASHES=1 build/tests/model/step_hash_tests
// and say so in the commit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/formats/forcing_table.h"
#include "model/formats/parameter_set.h"
#include "model/run/forcing_source.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"
#include "model/run/run_steps.h"
#include "model/support/console.h"
#include "model/support/warning_texts.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = fs::path(QUARN_TEST_DATA_DIR).parent_path().parent_path();
const fs::path hashes_file = fs::path(QUARN_TEST_DATA_DIR) / "golden" / "step_hashes.txt";

// 64-bit FNV-1a over bytes.
class Fnv1a {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= bytes[i];
            hash_ *= 0x100000001b3ULL;
        }
    }
    void add(const std::string& text) {
        const std::uint64_t size = text.size();
        add(&size, sizeof size);
        add(text.data(), text.size());
    }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// Every bit a run hands out: each step's start state and fluxes, each warning.
class HashingSink final : public ResultSink, public PhysicsWarnings {
public:
    static_assert(sizeof(LakeState) == 12 * sizeof(double), "LakeState: doubles only");
    static_assert(sizeof(StepFluxes) == 5 * sizeof(double), "StepFluxes: doubles only");
    void step(long long index, const LakeState& start, const StepFluxes& fluxes) override {
        hash.add(&index, sizeof index);
        hash.add(&start, sizeof start);
        hash.add(&fluxes, sizeof fluxes);
    }
    void warn(PhysicsWarning kind) override {
        hash.add(warning_message(kind));
        hash.add(warning_pause_prompt(kind));
    }
    Fnv1a hash;
};

struct Outcome {
    std::string hash;
    long long steps = 0;
};

// Runs `params` from `source` and hashes what comes out, how it ended included: through
// run_lake's interfaces, or with `direct` through run_steps with the final classes; under
// the physics `options` when given.
template <class Source>
Outcome hashed_run(const LakeParameters& params, Source& source, bool direct,
                   const PhysicsOptions* options = nullptr) {
    HashingSink sink;
    Outcome o;
    try {
        if (options != nullptr) {
            o.steps = run_lake(params, *options, source, sink, sink).steps_done;
        } else {
            o.steps = direct ? run_steps(params, source, sink, sink).steps_done
                             : run_lake(params, source, sink, sink).steps_done;
        }
        sink.hash.add("finished");
    } catch (const RunStopped& stop) {
        o.steps = stop.steps_done;
        sink.hash.add(std::string("stopped: ") + stop.what());
    }
    sink.hash.add(&o.steps, sizeof o.steps);
    o.hash = sink.hash.hex();
    return o;
}

struct GoldenCase {
    const char* name;
    fs::path par;      // the run's par.inf
    fs::path forcing;  // the forcing file, in place of the one par.inf names
    std::function<void(ParameterSet&)> edit;
};

std::vector<GoldenCase> golden_cases() {
    const fs::path sample = source_dir / "sample";
    const fs::path sample_par = sample / "par.inf";
    const fs::path type_a_par =
        fs::path(QUARN_TEST_DATA_DIR) / "model" / "par_sample_year_type_a.inf";
    const fs::path type_a = sample / "forcing_typeA.txt";
    const fs::path type_b = sample / "forcing_typeB.txt";
    const fs::path mendota = source_dir / "examples" / "mendota";
    auto none = [](ParameterSet&) {};
    return {
        {"sample_year_type_b", sample_par, type_b, none},
        {"sample_year_type_a", type_a_par, type_a, none},
        {"mendota", mendota / "par.inf", mendota / "forcing_typeB.txt", none},
        // Under 40 cm of ice and 10 cm of snow from the first step, the column near 0 C.
        {"ice_from_the_start", sample_par, type_b,
         [](ParameterSet& s) {
             s.initial_profile = 1;
             s.initial_ml_temp_c = 0.2;
             s.initial_bottom_temp_k = 277.0;
             s.initial_ice_thickness = 0.4;
             s.initial_ice_temp_c = -4;
         }},
        // A pond 1.2 m deep over 1 m of sediment, Type A.
        {"very_shallow_lake", type_a_par, type_a,
         [](ParameterSet& s) {
             s.lake_depth = 1.2;
             s.sediment_depth = 1;
             s.initial_ml_depth = 1;
             s.fetch = 300;
         }},
        {"no_sediments", sample_par, type_b, [](ParameterSet& s) { s.sediments = 0; }},
        // Clear water, hourly steps on the half-hourly file, only the first 4000 records.
        {"clear_water_hourly", type_a_par, type_a,
         [](ParameterSet& s) {
             s.transparency = 2;
             s.time_step_minutes = 60;
             s.step_count = 3999;
         }},
    };
}

struct GoldenRun {
    LakeParameters params;
    Outcome from_file, from_table;
};

LakeParameters case_parameters(const GoldenCase& c) {
    ParameterSet set = read_parameter_set(c.par.string());
    c.edit(set);
    set.forcing_file = c.forcing.string();
    set.pause_switch = "2";
    return lake_parameters(set, c.par.string());
}

// The case's records from memory under the physics `options`.
Outcome run_case_with(const GoldenCase& c, const PhysicsOptions& options) {
    const LakeParameters params = case_parameters(c);
    const ForcingTable table =
        read_forcing_table(c.forcing.string(), params.forcing_type, params.step_count + 1L);
    MemoryForcingSource memory(table, params);
    return hashed_run(params, memory, false, &options);
}

GoldenRun run_case(const GoldenCase& c) {
    GoldenRun run;
    run.params = case_parameters(c);
    CollectingConsole console;
    FileForcingSource file(run.params, console);
    run.from_file = hashed_run(run.params, file, false);
    const ForcingTable table =
        read_forcing_table(c.forcing.string(), run.params.forcing_type, run.params.step_count + 1L);
    MemoryForcingSource memory(table, run.params);
    run.from_table = hashed_run(run.params, memory, true);
    return run;
}

// name -> "hash steps", as the file holds them.
std::map<std::string, std::string> expected_hashes() {
    std::map<std::string, std::string> expected;
    std::ifstream in(hashes_file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, hash, steps;
        fields >> name >> hash >> steps;
        expected[name] = hash + " " + steps;
    }
    return expected;
}

TEST(StepHashes, EveryBitOfEveryStepIsAsRecorded) {
    const char* write = std::getenv("QUARN_WRITE_STEP_HASHES");
    const bool writing = write != nullptr && std::string(write) == "1";
    const std::map<std::string, std::string> expected = expected_hashes();
    std::string written =
        "# Hashes of every bit of every step of the golden runs (tests/model/step_hash_test.cpp):\n"
        "# name, FNV-1a 64 of the states, fluxes, warnings and end, steps made. Rewrite with\n"
        "#   QUARN_WRITE_STEP_HASHES=1 build/tests/model/step_hash_tests\n";
    for (const GoldenCase& c : golden_cases()) {
        const GoldenRun run = run_case(c);
        // Records from a table, in the loop with direct calls, give the same bits as the same
        // records read from the file through the interfaces.
        EXPECT_EQ(run.from_table.hash, run.from_file.hash) << c.name;
        EXPECT_EQ(run.from_table.steps, run.from_file.steps) << c.name;
        EXPECT_EQ(run.from_file.steps, run.params.step_count + 1LL) << c.name << ": stopped";
        const std::string got = run.from_file.hash + " " + std::to_string(run.from_file.steps);
        written += std::string(c.name) + " " + got + "\n";
        if (writing) continue;
        const auto e = expected.find(c.name);
        ASSERT_NE(e, expected.end()) << c.name << " has no line in " << hashes_file
                                     << "; write them with QUARN_WRITE_STEP_HASHES=1";
        EXPECT_EQ(got, e->second)
            << c.name << ": a result bit changed. If the change of results is intended, "
            << "rewrite " << hashes_file << " with QUARN_WRITE_STEP_HASHES=1 "
            << "build/tests/model/step_hash_tests and say so in the commit";
    }
    if (writing) {
        std::ofstream out(hashes_file, std::ios::binary | std::ios::trunc);
        out << written;
        ASSERT_TRUE(out.flush()) << hashes_file;
        std::printf("wrote %s\n", hashes_file.string().c_str());
    }
}

TEST(StepHashes, PhysicsOptionsSwitchedOffKeepEveryBit) {
    // Off with its default coefficients, and off with every coefficient moved: a switched-off
    // option reads none of them.
    PhysicsOptions moved;
    moved.thermocline_diffusion_a = 2e-7;
    moved.thermocline_diffusion_alpha = 0.7;
    moved.thermocline_diffusion_kz_min = 1e-6;
    moved.thermocline_diffusion_kz_max = 2e-6;
    moved.stable_zeta_max = 0.2;
    const std::map<std::string, std::string> expected = expected_hashes();
    for (const GoldenCase& c : golden_cases()) {
        for (const PhysicsOptions& off : {PhysicsOptions{}, moved}) {
            const Outcome o = run_case_with(c, off);
            EXPECT_EQ(o.hash + " " + std::to_string(o.steps), expected.at(c.name)) << c.name;
        }
    }
}

TEST(StepHashes, EachPhysicsOptionChangesTheRun) {
    // The hash sees the options: each one on changes the Mendota year.
    const std::vector<GoldenCase> cases = golden_cases();
    const GoldenCase& mendota = cases[2];
    ASSERT_STREQ(mendota.name, "mendota");
    const std::string off = run_case_with(mendota, PhysicsOptions{}).hash;
    PhysicsOptions diffusion;
    diffusion.thermocline_diffusion = true;
    PhysicsOptions stable;
    stable.stable_surface_layer = true;
    EXPECT_NE(run_case_with(mendota, diffusion).hash, off);
    EXPECT_NE(run_case_with(mendota, stable).hash, off);
}

}  // namespace
}  // namespace quarn
