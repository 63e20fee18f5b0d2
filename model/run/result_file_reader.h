// Reads the model's result files ("Temperature.txt", "Depth.txt", "Flux.txt", as
// result_files.h writes them) into compact numeric rows with NumberRunReader: the header line
// is skipped whole, then each row is a fixed count of read_number calls (numbers separated by
// any run of bytes of code 1 to 32, line ends included) followed by skip_line.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarn {

// A result file is read whole into rows: 512 MiB are about seven million rows of the model's
// widest lines (400 years of 30-minute steps).
constexpr long long max_result_file_bytes = 512LL * 1024 * 1024;

// Where and why reading stopped at a row whose numbers did not all read.
struct ResultReadFailure {
    int row = -1;       // 0-based data row whose reading failed; -1 when every row read
    int line = 0;       // 1-based line of the file holding the first bad token
    std::string token;  // the first text of that row that is not a number (printable, see
                        // printable_token_text), or for out_of_range the number as written
};

// The data rows of one result file, row-major. Only rows that read completely are kept;
// reading stops at the first row with a bad token, which failure describes.
//
// The numbers are held compactly as codes: column 0 (the step) as a whole number, the other
// columns in thousandths, which holds every number the model writes (at most three decimals)
// exactly. A number that does not fit (more decimals, an infinity, a huge value) is kept
// whole in `others` under its cell index; a negative zero has a code of its own.
struct ResultRows {
    static constexpr std::int32_t kOtherCode = INT32_MIN;  // the number lies in `others`
    static constexpr std::int32_t kNegativeZeroCode = INT32_MIN + 1;
    static constexpr double kValueScale = 1000.0;  // codes of columns 1, 2, ...: thousandths

    int numbers_per_row = 0;
    int row_count = 0;                // rows read completely
    std::vector<std::int32_t> codes;  // row_count * numbers_per_row codes
    std::unordered_map<std::size_t, double> others;
    ResultReadFailure failure;
    // The first number too large for a double (read as an infinity); the rows read on.
    ResultReadFailure out_of_range;

    bool has_failure() const { return failure.row >= 0; }
    // Rows the file holds as far as reading went: the complete ones plus a failing one.
    int rows_started() const { return row_count + (has_failure() ? 1 : 0); }
    // Number of column (0-based) of a row; 0 for a row beyond the rows read, as the reader
    // gives 0 for every number missing at the end of the file.
    double value(int row, int column) const {
        if (row >= row_count) return 0.0;
        const std::size_t cell = static_cast<std::size_t>(row) * numbers_per_row + column;
        const std::int32_t k = codes[cell];
        return k == kOtherCode ? others.at(cell) : code_value(k, column);
    }
    // The number of a code other than kOtherCode for a column.
    static double code_value(std::int32_t code, int column) {
        if (code == kNegativeZeroCode) return -0.0;
        // code / 1000 rounds to the double nearest the decimal code * 10^-3: the number as read.
        return column == 0 ? code : code / kValueScale;
    }
    // The code of a cell (0-based row and column) of a row read.
    std::int32_t code(int row, int column) const {
        return codes[static_cast<std::size_t>(row) * numbers_per_row + column];
    }
};

// The code of a number for a column (see ResultRows), kOtherCode when it has none.
std::int32_t result_code(double value, int column);

// The text of a token for a message: bytes below 32 or above 126 as \xNN, cut to 64 bytes.
std::string printable_token_text(std::string_view token);

// Reads the rows of a result file held in memory. A byte of code 26 ends the text.
ResultRows read_result_text(std::string_view text, int numbers_per_row);

// Reads the rows of a result file. Returns false, with a message naming the file, when the
// file cannot be opened or read, is no regular file (a device, a FIFO), or holds more than
// `max_bytes` bytes.
bool read_result_file(const std::string& path, int numbers_per_row, ResultRows& rows,
                      std::string& error, long long max_bytes = max_result_file_bytes);

// One result file to read together with others, and what reading it gave (as
// read_result_file gives it).
struct ResultFileJob {
    std::string path;
    int numbers_per_row = 0;
    bool ok = false;
    ResultRows rows;
    std::string error;
};
// Reads every file of `files`, each in a thread of its own (the first in the calling one),
// and returns when all are read. An allocation failure in any of them is raised here.
void read_result_files(std::vector<ResultFileJob>& files);

// The three result files of a run folder, read whole.
struct RunResultRows {
    ResultRows temperature;  // "Temperature.txt": step and 6 numbers a row
    ResultRows depth;        // "Depth.txt": step and 4
    ResultRows flux;         // "Flux.txt": step and 5
};

// Reads "Temperature.txt", "Depth.txt" and "Flux.txt" of `folder` side by side. Throws
// InputError naming the file when one cannot be read, and the file and line of a row that
// does not read ("expected a number, found ...") or of a number too large for a double.
RunResultRows read_run_results(const std::string& folder);

// One column of the files by the names of result_column_names() (result_sink.h: "step",
// "Surfmod", ..., "Temperature.Botsedmax", ..., "SW Net"), in the files' units and as the
// files round them; one value per row of its file. std::invalid_argument for an unknown name.
std::vector<double> result_file_column(const RunResultRows& rows, std::string_view name);

}  // namespace quarn
