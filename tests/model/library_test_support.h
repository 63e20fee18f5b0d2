// Helpers of the library tests: the sample year of both forcing types and bitwise comparison.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "model/formats/parameter_file.h"
#include "model/run/result_sink.h"
#include "model_test_support.h"

namespace quarn::test {

inline std::string sample_file(const std::string& name) {
    return std::string(QUARN_TEST_DATA_DIR) + "/../../sample/" + name;
}

// The parameters of the sample year of a type (1 = B, 2 = A), naming the sample forcing
// by its full path.
inline ParameterSet sample_parameter_set(int forcing_type) {
    ParameterSet set = read_parameter_set(
        forcing_type == 1 ? sample_file("par.inf") : fixture("model/par_sample_year_type_a.inf"));
    set.forcing_file = sample_file(forcing_type == 1 ? "forcing_typeB.txt" : "forcing_typeA.txt");
    return set;
}

inline bool same_bits(const ColumnSink& a, const ColumnSink& b) {
    return a.states.size() == b.states.size() && a.fluxes.size() == b.fluxes.size() &&
           std::memcmp(a.states.data(), b.states.data(), a.states.size() * sizeof(LakeState)) ==
               0 &&
           std::memcmp(a.fluxes.data(), b.fluxes.data(), a.fluxes.size() * sizeof(StepFluxes)) == 0;
}

}  // namespace quarn::test
