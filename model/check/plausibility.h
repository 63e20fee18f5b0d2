// The checker's judgement of the values of a record: impossible values are errors, unusual
// ones warnings.
#pragma once

#include <string>
#include <vector>

#include "model/check/check_findings.h"
#include "model/formats/forcing_file.h"

namespace quarn {

// Counts, over the records of one forcing file:
// errors   - a value that is not finite, a value outside its column's physical range
//            (forcing_bounds.h: a temperature below absolute zero, a negative wind, ...) in a
//            record the run reads, which stops the run there, a record whose humidity (derived as
//            the run derives it) is not a finite number;
// warnings - such a value after the records the run reads; Type B: wet-bulb above the air
// temperature, global radiation above 1400 W/m2;
//            Type A: cloud cover outside 0 to 10 tenths, dew point above the air temperature.
class Plausibility {
public:
    Plausibility(int forcing_type, std::string file_name);

    // One record as read, starting on `line`; read_by_run when it is among the records the
    // run reads.
    void add(const ForcingColumns& record, long line, bool read_by_run = true);
    // Errors first, then warnings, each with its first occurrence and count.
    void report(std::vector<CheckFinding>& findings) const;

private:
    void add_type_b(const ForcingColumns& record, long line);
    void add_type_a(const ForcingColumns& record, long line);
    void check_humidity(const ForcingColumns& record, long line);

    int forcing_type_;
    std::string file_name_;
    CountedFinding not_finite_{FindingSeverity::error};
    CountedFinding impossible_value_{FindingSeverity::error};
    CountedFinding impossible_unread_{FindingSeverity::warning};
    CountedFinding no_humidity_{FindingSeverity::error};
    CountedFinding cloud_outside_, humidity_above_air_, strong_sun_;
};

}  // namespace quarn
