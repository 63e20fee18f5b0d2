// Result file rows by the text-number reader rules, read from one buffer for speed.
#include "frontend/core/ResultFileReader.h"

#include <QFile>
#include <charconv>
#include <cmath>
#include <limits>

namespace quarn {
namespace {

constexpr int max_token_length = 64;
constexpr char end_of_file_mark = 26;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Walks a text byte by byte, counting lines, the way the text-number reader moves.
class RowCursor {
public:
    RowCursor(const char* begin, const char* end) : p_(begin), end_(end) {}

    bool at_end() const { return p_ == end_; }
    int line() const { return line_; }

    // Skips every byte up to code 32; false when the text ends there.
    bool skip_separators() {
        while (p_ != end_ && static_cast<unsigned char>(*p_) <= 32) {
            if (*p_ == '\n') ++line_;
            ++p_;
        }
        return p_ != end_;
    }

    // Takes the run of bytes above code 32, at most 64 of them.
    void take_token(const char*& begin, const char*& end) {
        begin = p_;
        while (p_ != end_ && static_cast<unsigned char>(*p_) > 32 && p_ - begin < max_token_length)
            ++p_;
        end = p_;
    }

    // Moves past the next LF (CR LF is one line end; a lone CR does not end a line).
    void skip_line() {
        while (p_ != end_) {
            const char c = *p_++;
            if (c == '\n') {
                ++line_;
                return;
            }
        }
    }

private:
    const char* p_;
    const char* end_;
    int line_ = 1;
};

}  // namespace

bool parse_decimal_token(const char* begin, const char* end, double& value) {
    const char* p = begin;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* mantissa = p;
    int digits = 0;
    while (p != end && is_digit(*p)) ++p, ++digits;
    if (p != end && *p == '.') {
        ++p;
        while (p != end && is_digit(*p)) ++p, ++digits;
    }
    if (digits == 0) return false;
    const char* mantissa_end = p;
    int exponent_sign = 1;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) exponent_sign = *p++ == '-' ? -1 : 1;
        int exponent_digits = 0;
        while (p != end && is_digit(*p)) ++p, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    if (p != end) return false;

    double magnitude = 0.0;
    const auto result = std::from_chars(mantissa, end, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: decide by the exponent's sign, or by the
        // integer digits when there is no exponent.
        const bool huge = mantissa_end != end ? exponent_sign > 0 : true;
        magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

ResultRows parse_result_text(const QByteArray& text, int numbers_per_row) {
    ResultRows rows;
    rows.numbers_per_row = numbers_per_row;
    const char* begin = text.constData();
    const char* end = begin + text.size();
    for (const char* q = begin; q != end; ++q)
        if (*q == end_of_file_mark) {
            end = q;
            break;
        }

    RowCursor cursor(begin, end);
    cursor.skip_line();  // the header line
    std::vector<double> row(static_cast<size_t>(numbers_per_row));
    rows.values.reserve(static_cast<size_t>(text.size() / 10));
    while (!cursor.at_end()) {
        bool failed = false;
        for (int k = 0; k < numbers_per_row; ++k) {
            row[k] = 0.0;
            if (!cursor.skip_separators()) continue;  // end of the text reads as 0
            const int line = cursor.line();
            const char* token_begin;
            const char* token_end;
            cursor.take_token(token_begin, token_end);
            if (!parse_decimal_token(token_begin, token_end, row[k]) && !failed) {
                // The failure shows once the row is finished: its other reads still happen.
                failed = true;
                rows.failure.line = line;
                rows.failure.token = QString::fromLatin1(token_begin, token_end - token_begin);
                row[k] = 0.0;
            } else if (!failed && rows.out_of_range.row < 0 && std::isinf(row[k])) {
                rows.out_of_range.row = rows.row_count;
                rows.out_of_range.line = line;
                rows.out_of_range.token =
                    QString::fromLatin1(token_begin, token_end - token_begin);
            }
        }
        cursor.skip_line();
        if (failed) {
            rows.failure.row = rows.row_count;
            break;
        }
        rows.values.insert(rows.values.end(), row.begin(), row.end());
        ++rows.row_count;
    }
    rows.values.shrink_to_fit();
    return rows;
}

bool read_result_file(const QString& path, int numbers_per_row, ResultRows& rows, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    rows = parse_result_text(file.readAll(), numbers_per_row);
    return true;
}

}  // namespace quarn
