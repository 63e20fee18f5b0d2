// CONVERT: the finer ("/") and coarser ("*") conversions of the initial table into the result
// table, and the writing of the output file.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

#include "frontend/core/ConverterTables.h"

namespace quarn {

// Largest result a conversion produces; a larger "/" result is refused before any work.
constexpr long long kMaxResultRows = 20'000'000;

// What CONVERT reads from the tab.
struct ConvertRequest {
    bool loaded = false;        // ConverterLoaded
    bool finer = false;         // "/" selected (else "*")
    int ratio = 2;              // k
    int columns = 5;            // c
    QString initial_step_text;  // LabeledEdit2
    QString result_step_text;   // Edit17
    QString output_name;        // Edit15
    QString count_text;         // Label23: N, or "---"
};

struct ConvertOutcome {
    enum class Box { None, Message, Warning };
    // A box to show; with `write_output` false the operation ends after it.
    Box box = Box::None;
    QString box_text;
    bool write_output = false;                 // go on and write the result table to the file
    std::optional<QString> result_count_text;  // new text of Label24, when set
    int column_gauge_max = 0;                  // Gauge5 maximum (22 "/", 8 "*"); 0: unchanged
    long long row_gauge_max = -1;              // Gauge6 maximum; -1: unchanged
};

// Progress: (result row reached, value column being worked on).
using ConvertProgress = std::function<void(long long row, int column)>;

// Runs CONVERT from its checks on (the caller has already recomputed the result step and
// reset `result`). Fills `result`, which then refers to `initial`. Never throws: a text that
// does not convert comes back as a Message box.
ConvertOutcome convert_tables(const ConvertRequest& request, const InitialTable& initial,
                              ResultTable& result, const ConvertProgress& progress = {});

// The output file cannot be created or written. The existing file, if any, is left as it was.
class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// Writes rows 1 .. row_count - 1 of `result`: each line the cells of columns 0 .. c - 1, each
// but the last followed by ten blanks; CR LF between lines, none after the last. The file is
// written as a whole or not at all (a temporary file replaces the old one at the end).
// `progress(row)` now and then. Throws FileWriteError.
void write_result_file(const QString& path, const ResultTable& result,
                       const std::function<void(long long)>& progress = {});

}  // namespace quarn
