// Result file rows read with the front end's one number reader.
#include "frontend/core/ResultFileReader.h"

#include <QFile>
#include <cmath>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/TextNumberReader.h"

namespace quarn {
namespace {

ResultRows read_rows(TextNumberReader& reader, int numbers_per_row, std::size_t size_hint) {
    ResultRows rows;
    rows.numbers_per_row = numbers_per_row;
    rows.values.reserve(size_hint / 10);
    reader.SkipLine();  // the header line
    std::vector<double> row(static_cast<std::size_t>(numbers_per_row));
    while (!reader.AtEnd()) {
        for (int k = 0; k < numbers_per_row; ++k) {
            row[k] = reader.ReadNumber();
            if (rows.out_of_range.row < 0 && std::isinf(row[k]) && !reader.failure_pending()) {
                const std::string_view token = reader.last_token();
                rows.out_of_range.row = rows.row_count;
                rows.out_of_range.line = static_cast<int>(reader.line_number());
                rows.out_of_range.token =
                    QString::fromLatin1(token.data(), static_cast<int>(token.size()));
            }
        }
        try {
            reader.SkipLine();
        } catch (const TextReadError& e) {
            if (e.kind() != TextReadError::Kind::NotANumber) throw;
            rows.failure.row = rows.row_count;
            rows.failure.line = static_cast<int>(e.line());
            rows.failure.token = e.found();
            break;
        }
        rows.values.insert(rows.values.end(), row.begin(), row.end());
        ++rows.row_count;
    }
    rows.values.shrink_to_fit();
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
        rows = read_rows(reader, numbers_per_row, static_cast<std::size_t>(QFile(path).size()));
    } catch (const TextReadError& e) {
        error = e.message();
        return false;
    }
    return true;
}

}  // namespace quarn
