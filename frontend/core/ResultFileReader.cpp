// Result file rows read with the front end's one number reader.
#include "frontend/core/ResultFileReader.h"

#include <QFile>
#include <cmath>
#include <exception>
#include <thread>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/TextNumberReader.h"

namespace quarn {

// Reads rows of numbers and packs each number into a 32-bit code, with those that do not fit put
// into a side map. parse_result_text and read_result_file both pass a reader to read_rows, which
// gets its codes from decimal_code when the reader offers the digits and from result_code
// otherwise, so the two must agree on each value. read_result_files runs read_result_file for
// several files at once, each thread writing to its own entry.
std::int32_t result_code(double value, int column) {
    // -0.0 compares equal to 0, so the sign bit has to be asked before the sign is lost in code 0.
    if (value == 0 && std::signbit(value)) return ResultRows::kNegativeZeroCode;
    const double scale = column == 0 ? 1.0 : ResultRows::kValueScale;
    const double scaled = std::nearbyint(value * scale);
    // A code is given only if decoding returns the same double: 12.345 becomes 12345, but 0.0004
    // rounds to 0 and is refused, as are infinities. The bound also keeps codes at INT32_MIN + 2
    // or above, clear of the two reserved ones.
    if (std::abs(scaled) < INT32_MAX && (column == 0 ? scaled : scaled / scale) == value)
        return static_cast<std::int32_t>(scaled);
    return ResultRows::kOtherCode;
}

namespace {

constexpr std::int64_t kCodePowers[] = {1000, 100, 10, 1};

// The code of a plain decimal straight from its digits, without a division: the same code
// result_code gives for its value.
std::int32_t decimal_code(const PlainDecimal& d, double value, int column) {
    if (d.digits == 0) return d.negative ? ResultRows::kNegativeZeroCode : 0;
    const int shift = column == 0 ? 0 : 3;
    if (d.fraction_digits <= shift) {
        // 1.5 in column 1 has digits 15 and one fraction digit: index 1, power 100, code 1500.
        // Column 0 gets here without fraction digits and uses the last power, 1.
        const std::int64_t k =
            static_cast<std::int64_t>(d.digits) * kCodePowers[3 - shift + d.fraction_digits];
        if (k < INT32_MAX) return static_cast<std::int32_t>(d.negative ? -k : k);
    }
    // More than three fraction digits may still fit: 1.2500 gets code 1250 here.
    return result_code(value, column);
}

ResultRows read_rows(TextNumberReader& reader, int numbers_per_row, std::size_t size_hint) {
    ResultRows rows;
    rows.numbers_per_row = numbers_per_row;
    // Room for the numbers at once: the model's fields are at least 10 bytes wide. Room that
    // is never written takes no memory, so the store is not shrunk (a copy) afterwards.
    rows.codes.reserve(size_hint / 10);
    reader.SkipLine();  // the header line
    std::vector<std::int32_t> row(static_cast<std::size_t>(numbers_per_row));
    std::vector<std::pair<int, double>> row_others;
    while (!reader.AtEnd()) {
        row_others.clear();
        for (int k = 0; k < numbers_per_row; ++k) {
            const double v = reader.ReadNumber();
            const PlainDecimal* decimal = reader.last_decimal();
            row[k] = decimal != nullptr ? decimal_code(*decimal, v, k) : result_code(v, k);
            if (row[k] != ResultRows::kOtherCode) continue;
            row_others.emplace_back(k, v);
            // Keeps the first infinity of the file, and none that follows a bad token in its row.
            if (rows.out_of_range.row < 0 && std::isinf(v) && !reader.failure_pending()) {
                const std::string_view token = reader.last_token();
                rows.out_of_range.row = rows.row_count;
                rows.out_of_range.line = static_cast<int>(reader.line_number());
                rows.out_of_range.token =
                    QString::fromLatin1(token.data(), static_cast<int>(token.size()));
            }
        }
        try {
            // A bad token is caught here, after the whole row was asked for but before it is
            // stored, so the break drops the row entirely. Other kinds of error go on to the
            // caller.
            reader.SkipLine();
        } catch (const TextReadError& e) {
            if (e.kind() != TextReadError::Kind::NotANumber) throw;
            rows.failure.row = rows.row_count;
            rows.failure.line = static_cast<int>(e.line());
            rows.failure.token = e.found();
            break;
        }
        // Taken before the insert, so first + k is the cell index of column k: with 5 numbers per
        // row, row 2 starts at 10.
        const std::size_t first = rows.codes.size();
        rows.codes.insert(rows.codes.end(), row.begin(), row.end());
        for (const auto& [k, v] : row_others) rows.others[first + k] = v;
        ++rows.row_count;
    }
    return rows;
}

}  // namespace

ResultRows parse_result_text(const QByteArray& text, int numbers_per_row) {
    TextNumberReader reader = TextNumberReader::from_bytes(text);
    return read_rows(reader, numbers_per_row, static_cast<std::size_t>(text.size()));
}

bool read_result_file(const QString& path, int numbers_per_row, ResultRows& rows, QString& error) {
    try {
        TextNumberReader reader(path, kMaxResultFileBytes);
        // A bad number still gives true, with rows.failure telling where the rows end. After a
        // TextReadError, rows keeps its earlier content.
        rows = read_rows(reader, numbers_per_row, static_cast<std::size_t>(QFile(path).size()));
    } catch (const TextReadError& e) {
        error = e.message();
        return false;
    }
    return true;
}

void read_result_files(std::vector<ResultFileRead>& files) {
    if (files.empty()) return;
    const auto read = [](ResultFileRead& file) {
        file.ok = read_result_file(file.path, file.numbers_per_row, file.rows, file.error);
    };
    std::vector<std::exception_ptr> failures(files.size());
    std::vector<std::thread> threads;
    threads.reserve(files.size() - 1);
    for (std::size_t i = 1; i < files.size(); ++i) {
        threads.emplace_back([&files, &failures, &read, i] {
            try {
                read(files[i]);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is carried
                // over to the calling thread.
                failures[i] = std::current_exception();
            }
        });
    }
    try {
        read(files[0]);
    } catch (...) {
        failures[0] = std::current_exception();
    }
    // All threads are joined before anything is rethrown, since they use this function's locals
    // and destroying a joinable thread ends the program. The first failure in file order is the
    // one raised.
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace quarn
