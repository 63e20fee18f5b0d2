// The checker's look at the step numbers: each record's should be the previous one plus one.
#pragma once

#include <string>
#include <vector>

#include "model/check/forcing_check.h"

namespace quarn {

class StepSequence {
public:
    // The step number of the next record and the line it starts on.
    void add(double step, long line);
    // One warning listing the first few places where the numbers do not go up by one.
    void report(const std::string& file_name, std::vector<CheckFinding>& findings) const;

private:
    long records_ = 0;
    double previous_ = 0;
    long jumps_ = 0;
    std::string listed_;
};

}  // namespace quarn
