// Helpers of the calibration tests: run folders made from the sample year, observations made
// by the model itself, and configurations written beside them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/calibrate/calibration_config.h"
#include "model/calibrate/lake_evaluation.h"
#include "model/formats/parameter_set.h"
#include "model/physics/physics_warnings.h"
#include "model/run/forcing_source.h"
#include "model/run/run_lake.h"
#include "tests/text_files.h"

namespace quarn::test {

namespace fs = std::filesystem;

inline std::string sample_path(const std::string& name) {
    return std::string(QUARN_TEST_DATA_DIR) + "/../../sample/" + name;
}

// A fresh folder under the test output folder.
inline std::string fresh_folder(const std::string& name) {
    const fs::path p = fs::path(QUARN_TEST_OUTPUT_DIR) / "calibration" / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

// A run folder "lake/" in `folder`: the sample lake of the given type (1 = B, 2 = A) for
// `steps` steps, its forcing file copied beside its par.inf. Returns the parameter set.
inline ParameterSet make_run_folder(const std::string& folder, int forcing_type, long steps) {
    const fs::path lake = fs::path(folder) / "lake";
    fs::create_directories(lake);
    ParameterSet set = read_parameter_set(sample_path("par.inf"));
    const std::string forcing = forcing_type == 1 ? "forcing_typeB.txt" : "forcing_typeA.txt";
    fs::copy_file(sample_path(forcing), lake / forcing, fs::copy_options::overwrite_existing);
    set.forcing_file = forcing;
    set.forcing_type = forcing_type;
    set.step_count = static_cast<double>(steps - 1);
    write_parameter_set(set, (lake / "par.inf").string());
    return set;
}

// A run folder "lake/" in `folder` for a stretch of summer: the sample's Type B records from
// `first_record` on, `records` of them numbered from 1, and a stratified initial state (the
// mixed layer at ml_temp_c down to ml_depth_m over a bottom at 4 C). Returns the parameter set.
inline ParameterSet make_summer_run_folder(const std::string& folder, long first_record,
                                           long records, double ml_temp_c, double ml_depth_m) {
    const fs::path lake = fs::path(folder) / "lake";
    fs::create_directories(lake);
    std::ifstream in(sample_path("forcing_typeB.txt"));
    std::ofstream out(lake / "forcing_typeB.txt");
    std::string line;
    for (long n = 1; std::getline(in, line) && n < first_record + records; ++n) {
        if (n < first_record) continue;
        out << n - first_record + 1 << line.substr(line.find(' ')) << "\n";
    }
    ParameterSet set = read_parameter_set(sample_path("par.inf"));
    set.forcing_file = "forcing_typeB.txt";
    set.forcing_type = 1;
    set.step_count = static_cast<double>(records - 1);
    set.initial_profile = 1;
    set.initial_bottom_temp_k = 277.15;
    set.initial_ml_depth = ml_depth_m;
    set.initial_shape_factor = 0.5;
    set.initial_ml_temp_c = ml_temp_c;
    set.initial_ice_thickness = 0;
    write_parameter_set(set, (lake / "par.inf").string());
    return set;
}

// Runs the lake with changed par.inf values and forcing adjustments and writes what it gives
// as observations every `every` lines: without `depths`, the mixed-layer temperature at 0 m
// and the bottom temperature 0.5 m above the bottom; with them, the model's temperature at
// each of the depths (modelled_temperature_c of the observation columns, the profile every
// score compares with); and the ice dates.
inline void write_model_observations(const std::string& folder, ParameterSet set,
                                     const ForcingAdjustments& adjustments, long every,
                                     const PhysicsOptions& physics = PhysicsOptions{},
                                     const std::vector<double>& depths = {}) {
    const fs::path lake = fs::path(folder) / "lake";
    set.forcing_file = (lake / set.forcing_file).string();
    const LakeParameters params = lake_parameters(set, "par.inf");
    const ForcingTable table =
        read_forcing_table(params.forcing_file_name, params.forcing_type, params.step_count + 1);
    MemoryForcingSource source(table, params, adjustments);
    MatchColumnsSink sink;
    sink.reset(params.lake_depth, params.time_step, params.step_count + 1);
    IgnoreWarnings warnings;
    run_lake(params, physics, source, sink, warnings);
    const ModelColumns& c = sink.columns;
    std::string profiles = "step,depth_m,temp_C\n";
    char line[120];
    for (long s = 1; s <= c.lines(); s += every) {
        const auto i = static_cast<std::size_t>(s - 1);
        if (depths.empty()) {
            std::snprintf(line, sizeof line, "%ld,0,%.17g\n%ld,%.17g,%.17g\n", s,
                          c.mixed_layer_temp_c[i], s, params.lake_depth - 0.5, c.bottom_temp_c[i]);
            profiles += line;
        }
        for (double z : depths) {
            std::snprintf(line, sizeof line, "%ld,%.17g,%.17g\n", s, z,
                          modelled_temperature_c(c, s, z));
            profiles += line;
        }
    }
    write_text((fs::path(folder) / "obs_profiles.csv").string(), profiles);
    std::string ice = "step,event\n";
    for (const IceWinter& w : model_ice_winters(c.ice_thickness_m, params.time_step)) {
        if (w.on_line > 0) ice += std::to_string(w.on_line) + ",ice_on\n";
        if (w.off_line > 0) ice += std::to_string(w.off_line) + ",ice_off\n";
    }
    write_text((fs::path(folder) / "obs_ice.csv").string(), ice);
}

}  // namespace quarn::test
