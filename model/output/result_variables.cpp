// The default depths of temperature output.
#include "model/output/result_variables.h"

#include <cmath>

namespace quarn {

std::vector<double> every_metre(double lake_depth) {
    std::vector<double> depths;
    for (int d = 0; d <= static_cast<int>(std::floor(lake_depth + 1e-9)); ++d) depths.push_back(d);
    return depths;
}

}  // namespace quarn
