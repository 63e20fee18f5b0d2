// Report numbers written by fmt (no locale is consulted without the L option).
#include "model/support/number_format.h"

#include <fmt/format.h>

namespace quarn {

std::string fixed_number_text(double value, int decimals) {
    return fmt::format("{:.{}f}", value, decimals);
}

std::string significant_number_text(double value, int digits) {
    return fmt::format("{:.{}g}", value, digits);
}

}  // namespace quarn
