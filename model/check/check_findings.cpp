// Counted findings and the report's number text.
#include "model/check/check_findings.h"

#include <cstdio>

#include "model/support/number_format.h"

namespace quarn {

// Condenses repeated conditions into single findings: note() keeps the first occurrence and counts
// the rest, and report() adds one entry at most.
std::string check_number_text(double v) { return significant_number_text(v, 6); }

// The test sees the count before the increment, so only the first call builds text.
void CountedFinding::note(const std::string& file, long line, const std::string& what) {
    if (count_++ == 0) first_ = file + ":" + std::to_string(line) + ": " + what;
}

void CountedFinding::report(std::vector<CheckFinding>& findings) const {
    if (count_ == 0) return;
    std::string text = first_;
    // Example: three occurrences add " (3 records like this)".
    if (count_ > 1) text += " (" + std::to_string(count_) + " " + things_ + " like this)";
    findings.push_back({severity_, text});
}

}  // namespace quarn
