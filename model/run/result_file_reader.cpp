// Result file rows read with the number-run reader.
#include "model/run/result_file_reader.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <thread>

#include "model/formats/number_run_reader.h"
#include "model/run/result_sink.h"
#include "model/support/input_error.h"

namespace quarn {

// Turns the text of result files into coded rows and gives columns back as doubles. read_rows does
// the parsing for both text and files: a number takes the short way through decimal_code when the
// reader offers its digits, and otherwise goes through result_code, and both must give the same
// code for the same value. read_run_results reads the three files in parallel and turns the first
// problem it meets, in table order, into an InputError. One table of names, widths and members
// drives both that and the column lookup.
std::int32_t result_code(double value, int column) {
    if (value == 0 && std::signbit(value)) return ResultRows::kNegativeZeroCode;
    const double scale = column == 0 ? 1.0 : ResultRows::kValueScale;
    const double scaled = std::nearbyint(value * scale);
    // The strict bound keeps codes within ±2147483646, clear of the two reserved ones, and fails
    // for NaN and infinities. Dividing back proves that nothing was lost: 12.345 gives 12345, but
    // 1.23456 rounds to 1235, reads back as 1.235 and so gets kOtherCode.
    if (std::abs(scaled) < INT32_MAX && (column == 0 ? scaled : scaled / scale) == value)
        return static_cast<std::int32_t>(scaled);
    return ResultRows::kOtherCode;
}

std::string printable_token_text(std::string_view token) {
    constexpr std::size_t longest = 64;
    std::string out;
    for (std::size_t i = 0; i < token.size() && i < longest; ++i) {
        // Without the unsigned type, a byte above 127 could be negative and print as more than two
        // hex digits.
        const auto c = static_cast<unsigned char>(token[i]);
        if (c < 32 || c > 126) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

namespace {

constexpr std::int64_t code_powers[] = {1000, 100, 10, 1};

// The code of a plain decimal straight from its digits, without a division: the same code
// result_code gives for its value.
std::int32_t decimal_code(const PlainDecimal& d, double value, int column) {
    // Zero is settled first because an integer -k cannot carry the sign of "-0.0".
    if (d.digits == 0) return d.negative ? ResultRows::kNegativeZeroCode : 0;
    const int shift = column == 0 ? 0 : 3;
    if (d.fraction_digits <= shift) {
        // Scales the digits by 10 to the power shift - fraction_digits. "12.5" in column 1 is 125
        // with one fraction digit: index 1, times 100, code 12500. A step "48" uses index 3, times
        // 1.
        const std::int64_t k =
            static_cast<std::int64_t>(d.digits) * code_powers[3 - shift + d.fraction_digits];
        if (k < INT32_MAX) return static_cast<std::int32_t>(d.negative ? -k : k);
    }
    return result_code(value, column);
}

ResultRows read_rows(NumberRunReader& reader, int numbers_per_row, std::size_t size_hint) {
    ResultRows rows;
    rows.numbers_per_row = numbers_per_row;
    // Room for the numbers at once: the model's fields are at least 10 bytes wide. Room that
    // is never written takes no memory, so the store is not shrunk (a copy) afterwards.
    rows.codes.reserve(size_hint / 10);
    reader.skip_line();  // the header line
    // Holds one row until skip_line confirms it, so that a row with a bad token leaves nothing in
    // codes or others.
    std::vector<std::int32_t> row(static_cast<std::size_t>(numbers_per_row));
    std::vector<std::pair<int, double>> row_others;
    while (!reader.at_end()) {
        row_others.clear();
        for (int k = 0; k < numbers_per_row; ++k) {
            const double v = reader.read_number();
            const PlainDecimal* decimal = reader.last_decimal();
            row[k] = decimal != nullptr ? decimal_code(*decimal, v, k) : result_code(v, k);
            if (row[k] != ResultRows::kOtherCode) continue;
            row_others.emplace_back(k, v);
            // Only the first infinity is noted, and none once a bad token is pending in the row.
            // Reading goes on, as the infinity itself is kept in others.
            if (rows.out_of_range.row < 0 && std::isinf(v) && !reader.failure_pending()) {
                rows.out_of_range.row = rows.row_count;
                rows.out_of_range.line = static_cast<int>(reader.line_number());
                rows.out_of_range.token = std::string(reader.last_token());
            }
        }
        // A bad token shows up here, after all the row's read_number calls, and not at the number
        // itself.
        if (!reader.skip_line()) {
            rows.failure.row = rows.row_count;
            rows.failure.line = static_cast<int>(reader.failure_line());
            rows.failure.token = printable_token_text(reader.failure_token());
            break;
        }
        const std::size_t first = rows.codes.size();
        rows.codes.insert(rows.codes.end(), row.begin(), row.end());
        // The key is the cell index that ResultRows::value computes: in rows of 5, column 3 of row
        // 2 is 10 + 3 = 13.
        for (const auto& [k, v] : row_others) rows.others[first + k] = v;
        ++rows.row_count;
    }
    return rows;
}

}  // namespace

ResultRows read_result_text(std::string_view text, int numbers_per_row) {
    NumberRunReader reader(text);
    return read_rows(reader, numbers_per_row, text.size());
}

bool read_result_file(const std::string& path, int numbers_per_row, ResultRows& rows,
                      std::string& error, long long max_bytes) {
    try {
        NumberRunReader reader(path, max_bytes);
        struct stat status;
        // Serves only as a hint for reserving room, so a failed stat costs no more than some
        // regrowth of the store.
        const std::size_t size =
            ::stat(path.c_str(), &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
        // Assigned only when read_rows returns, so a NumberRunError leaves the caller's rows as
        // they were. A bad token is no such error: the result is then true, with rows.failure set.
        rows = read_rows(reader, numbers_per_row, size);
    } catch (const NumberRunError& e) {
        error = e.what();
        return false;
    }
    return true;
}

void read_result_files(std::vector<ResultFileJob>& files) {
    if (files.empty()) return;
    const auto read = [](ResultFileJob& file) {
        file.ok = read_result_file(file.path, file.numbers_per_row, file.rows, file.error);
    };
    // One slot per file, so the threads write without a lock.
    std::vector<std::exception_ptr> failures(files.size());
    std::vector<std::thread> threads;
    threads.reserve(files.size() - 1);
    for (std::size_t i = 1; i < files.size(); ++i) {
        threads.emplace_back([&files, &failures, &read, i] {
            try {
                read(files[i]);
            } catch (...) {
                // An exception that left the thread's function would end the program, so it is
                // carried over to the calling thread.
                failures[i] = std::current_exception();
            }
        });
    }
    // Caught here as well, because the threads must be joined before anything is thrown:
    // destroying a joinable thread ends the program.
    try {
        read(files[0]);
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (std::thread& thread : threads) thread.join();
    // With several failures, the one earliest in the list is raised.
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

namespace {

struct ResultFileKind {
    const char* file_name;
    int numbers_per_row;
    ResultRows RunResultRows::*rows;
};
// The order is that of the column names, which result_file_column relies on. The widths include
// the step column that opens every row.
constexpr ResultFileKind result_file_kinds[] = {
    {"Temperature.txt", 7, &RunResultRows::temperature},
    {"Depth.txt", 5, &RunResultRows::depth},
    {"Flux.txt", 6, &RunResultRows::flux},
};

}  // namespace

RunResultRows read_run_results(const std::string& folder) {
    std::vector<ResultFileJob> jobs;
    for (const ResultFileKind& kind : result_file_kinds) {
        ResultFileJob job;
        job.path = folder.empty() || folder.back() == '/' ? folder + kind.file_name
                                                          : folder + "/" + kind.file_name;
        job.numbers_per_row = kind.numbers_per_row;
        jobs.push_back(std::move(job));
    }
    read_result_files(jobs);
    RunResultRows out;
    // Jobs stand in the order of result_file_kinds, so index i serves both lists.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        ResultFileJob& job = jobs[i];
        if (!job.ok) {
            // The message names the file already; InputError puts the name before it again.
            const std::string prefix = job.path + ": ";
            const bool named = job.error.compare(0, prefix.size(), prefix) == 0;
            throw InputError({job.path, 0}, named ? job.error.substr(prefix.size()) : job.error);
        }
        // Tested before out_of_range, so a bad token is reported even when a number too large
        // stands in an earlier row.
        const ResultReadFailure& bad = job.rows.failure;
        if (bad.row >= 0) {
            throw InputError({job.path, bad.line},
                             "expected a number, found \"" + bad.token + "\"");
        }
        const ResultReadFailure& large = job.rows.out_of_range;
        if (large.row >= 0) {
            throw InputError({job.path, large.line},
                             "number too large, found " + quoted_text(large.token));
        }
        out.*result_file_kinds[i].rows = std::move(job.rows);
    }
    return out;
}

std::vector<double> result_file_column(const RunResultRows& rows, std::string_view name) {
    // Names in file order: "step", then the columns of the three files one after the other.
    int index = result_column_index(name);
    const ResultRows* file = &rows.temperature;
    int column = 0;
    if (index > 0) {
        for (const ResultFileKind& kind : result_file_kinds) {
            file = &(rows.*kind.rows);
            // Each file has one named column fewer than its width, as "step" is counted once, at
            // index 0. Index 8 passes the 6 of the temperature file, becomes 2 and selects column
            // 2 of the depth file.
            if (index <= kind.numbers_per_row - 1) {
                column = index;
                break;
            }
            index -= kind.numbers_per_row - 1;
        }
    }
    std::vector<double> out(static_cast<std::size_t>(file->row_count));
    for (int r = 0; r < file->row_count; ++r)
        out[static_cast<std::size_t>(r)] = file->value(r, column);
    return out;
}

}  // namespace quarn
