// The checker's look at how the records stand in the text: records over several lines among
// one-line records, and decimal commas.
#pragma once

#include <string>
#include <vector>

#include "model/check/check_findings.h"

namespace quarn {

// Counts records that run over more than one line. In a file whose records otherwise hold
// one line each, such a record most likely lacks a value on its first line and took it from
// the next one.
class RecordLayout {
public:
    explicit RecordLayout(std::string file_name) : file_name_(std::move(file_name)) {}

    // Record number `record` (from 1) started on `first_line` and ended on `last_line`.
    void add(long record, long first_line, long last_line);
    // A warning naming the first record over several lines, when they are fewer than the
    // one-line records.
    void report(std::vector<CheckFinding>& findings) const;

private:
    std::string file_name_;
    long one_line_records_ = 0;
    long longer_records_ = 0;
    std::string first_longer_;
};

// Scans the lines of a forcing file for a comma between two digits ("-73,5") on a line where
// it cannot be a plain separator: the line also separates values by blanks, or it holds more
// values than a record of `columns` values. Adds one warning naming the first such line and
// the count. A file that cannot be read adds nothing (the record reading reports it).
void find_decimal_commas(const std::string& path, const std::string& file_name, int columns,
                         std::vector<CheckFinding>& findings);

}  // namespace quarn
