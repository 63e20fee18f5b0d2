// Step-number jumps.
#include "model/check/step_sequence.h"

#include "model/check/check_findings.h"

namespace quarn {
namespace {

// Compares each step number with the one before, counts all jumps and spells out only the first
// five, so the single warning stays short.
constexpr long listed_step_jumps = 5;

}  // namespace

void StepSequence::add(double step, long line) {
    if (records_++ > 0 && step != previous_ + 1) {
        if (jumps_++ < listed_step_jumps) {
            listed_ += (listed_.empty() ? "" : ", ") + std::string("line ") + std::to_string(line) +
                       " (" + check_number_text(previous_) + " to " + check_number_text(step) + ")";
        }
    }
    // Updated after a jump too, so 1, 2, 5, 6 counts one jump (2 to 5) and not two.
    previous_ = step;
}

void StepSequence::report(const std::string& file_name, std::vector<CheckFinding>& findings) const {
    if (jumps_ == 0) return;
    findings.push_back({FindingSeverity::warning,
                        file_name + ": step numbers do not go up by one at " +
                            std::to_string(jumps_) +
                            (jumps_ == 1 ? " place: " : " places, first at: ") + listed_});
}

}  // namespace quarn
