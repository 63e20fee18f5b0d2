// Building blocks of the checker's findings: counted conditions and number texts.
#pragma once

#include <string>
#include <vector>

#include "model/check/forcing_check.h"

namespace quarn {

// A number as the report shows it (up to 6 significant digits).
std::string check_number_text(double v);

// A condition counted over the records, remembered with its first occurrence.
class CountedFinding {
public:
    // `things` names what is counted in the report ("records", "lines").
    explicit CountedFinding(FindingSeverity severity = FindingSeverity::warning,
                            const char* things = "records")
        : severity_(severity), things_(things) {}

    // Counts one occurrence; the first one is described as "file:line: what".
    void note(const std::string& file, long line, const std::string& what);
    // Adds the finding (first occurrence and count) when there was any occurrence.
    void report(std::vector<CheckFinding>& findings) const;
    long count() const { return count_; }

private:
    FindingSeverity severity_;
    const char* things_;
    long count_ = 0;
    std::string first_;
};

}  // namespace quarn
