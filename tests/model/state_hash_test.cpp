// Every bit of every step's state of the sample years, against hashes kept in a file: a
// change that must not change results (the physics options switched off, a faster loop)
// keeps them; a change of any step's state or fluxes in any bit changes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "library_test_support.h"
#include "model/forcing_source.h"
#include "model/forcing_table.h"
#include "model/physics/physics_warnings.h"
#include "model/run_lake.h"

namespace quarn {
namespace {

// FNV-1a over the bytes of the doubles.
class BitHash {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= bytes[i];
            value_ *= 0x100000001b3ull;
        }
    }
    std::string text() const {
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(value_));
        return out;
    }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

// The hash of the state at the start of every step and of every step's fluxes, field by
// field (no padding bytes), and the number of steps.
std::string state_hash(const ColumnSink& columns) {
    BitHash hash;
    for (std::size_t i = 0; i < columns.states.size(); ++i) {
        const LakeState& s = columns.states[i];
        const double state[] = {s.snow_surface_temp, s.ice_surface_temp,     s.mean_water_temp,
                                s.mixed_layer_temp,  s.bottom_temp,          s.sediment_layer_temp,
                                s.shape_factor,      s.snow_thickness,       s.ice_thickness,
                                s.mixed_layer_depth, s.sediment_layer_depth, s.surface_temp};
        const StepFluxes& f = columns.fluxes[i];
        const double fluxes[] = {f.net_longwave, f.sensible_heat_flux, f.latent_heat_flux,
                                 f.surface_heat_flux, f.solar_in};
        hash.add(state, sizeof state);
        hash.add(fluxes, sizeof fluxes);
    }
    return hash.text() + " " + std::to_string(columns.states.size());
}

// "name hash steps" lines of the kept file.
std::map<std::string, std::string> kept_hashes() {
    std::ifstream in(test::fixture("model/sample_year_state_hashes.txt"));
    std::map<std::string, std::string> kept;
    std::string name, hash, steps;
    while (in >> name >> hash >> steps) kept[name] = hash + " " + steps;
    return kept;
}

// The Mendota example: a real year with a long ice season.
ParameterSet mendota_parameter_set() {
    const std::string folder = std::string(QUARN_TEST_DATA_DIR) + "/../../examples/mendota/";
    ParameterSet set = read_parameter_set(folder + "par.inf");
    set.forcing_file = folder + "forcing_typeB.txt";
    return set;
}

ParameterSet parameter_set_of(int sample) {
    return sample == 0 ? mendota_parameter_set() : test::sample_parameter_set(sample);
}

struct Sample {
    const char* name;
    int sample;  // the forcing type of a sample year, 0 for the Mendota example
};
constexpr Sample samples[] = {
    {"sample_year_A", forcing_type_a}, {"sample_year_B", forcing_type_b}, {"mendota_2015", 0}};

ColumnSink sample_columns(int sample, const PhysicsOptions* options = nullptr) {
    const LakeParameters params = lake_parameters(parameter_set_of(sample), "par.inf");
    const ForcingTable table = read_forcing_table(params.forcing_file_name, params.forcing_type);
    MemoryForcingSource source(table, params);
    ColumnSink columns(params.step_count + 1);
    IgnoreWarnings warnings;
    if (options != nullptr) {
        run_lake(params, *options, source, columns, warnings);
    } else {
        run_lake(params, source, columns, warnings);
    }
    return columns;
}

TEST(StateHash, SampleYearsKeepEveryBitOfEveryStep) {
    const std::map<std::string, std::string> kept = kept_hashes();
    for (const Sample& s : samples) {
        const auto found = kept.find(s.name);
        ASSERT_NE(found, kept.end()) << "no kept hash for " << s.name << "; this run gives "
                                     << state_hash(sample_columns(s.sample));
        EXPECT_EQ(state_hash(sample_columns(s.sample)), found->second) << s.name;
    }
}

TEST(StateHash, PhysicsOptionsSwitchedOffKeepEveryBit) {
    // Off with its default coefficients, and off with every coefficient moved: a switched-off
    // option reads none of them.
    PhysicsOptions moved;
    moved.thermocline_diffusion_a = 2e-7;
    moved.thermocline_diffusion_alpha = 0.7;
    moved.thermocline_diffusion_kz_min = 1e-6;
    moved.thermocline_diffusion_kz_max = 2e-6;
    moved.stable_zeta_max = 0.2;
    const PhysicsOptions off_cases[] = {PhysicsOptions{}, moved};
    const std::map<std::string, std::string> kept = kept_hashes();
    for (const Sample& s : samples) {
        for (const PhysicsOptions& off : off_cases) {
            EXPECT_EQ(state_hash(sample_columns(s.sample, &off)), kept.at(s.name)) << s.name;
        }
    }
}

TEST(StateHash, EachPhysicsOptionChangesTheRun) {
    // The hash sees the options: each one on changes the Mendota year.
    const std::string off = state_hash(sample_columns(0));
    PhysicsOptions diffusion;
    diffusion.thermocline_diffusion = true;
    PhysicsOptions stable;
    stable.stable_surface_layer = true;
    EXPECT_NE(state_hash(sample_columns(0, &diffusion)), off);
    EXPECT_NE(state_hash(sample_columns(0, &stable)), off);
}

}  // namespace
}  // namespace quarn
