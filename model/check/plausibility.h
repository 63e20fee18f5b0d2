// The checker's judgement of the values of a record: impossible values are errors, unusual
// ones warnings.
#pragma once

#include <string>
#include <vector>

#include "model/check/check_findings.h"
#include "model/forcing_file.h"

namespace quarn {

// Counts, over the records of one forcing file:
// errors   - a value that is not finite, a temperature below absolute zero, a record whose
//            humidity (derived as the run derives it) is not a finite number;
// warnings - Type B: wet-bulb above the air temperature, global radiation above 1400 W/m2,
//            negative wind; Type A: cloud cover outside 0 to 10 tenths, dew point above the
//            air temperature, negative wind.
class Plausibility {
public:
    Plausibility(int forcing_type, std::string file_name);

    // One record as read, starting on `line`.
    void add(const ForcingColumns& record, long line);
    // Errors first, then warnings, each with its first occurrence and count.
    void report(std::vector<CheckFinding>& findings) const;

private:
    void add_type_b(const ForcingColumns& record, long line);
    void add_type_a(const ForcingColumns& record, long line);
    void check_humidity(const ForcingColumns& record, long line);

    int forcing_type_;
    std::string file_name_;
    CountedFinding not_finite_{FindingSeverity::error};
    CountedFinding below_absolute_zero_{FindingSeverity::error};
    CountedFinding no_humidity_{FindingSeverity::error};
    CountedFinding cloud_outside_, humidity_above_air_, negative_wind_, strong_sun_;
};

}  // namespace quarn
