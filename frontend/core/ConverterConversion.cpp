// The finer and coarser conversions and the output file.
#include "frontend/core/ConverterConversion.h"

#include <QSaveFile>
#include <cmath>

#include "frontend/core/ConverterResultStep.h"
#include "frontend/core/NumberText.h"

namespace quarn {
namespace {

// Turns the loaded table into a finer or coarser one and writes the result to disk. convert_tables
// checks the request, derives f from the two step texts and the row count, and hands over to
// convert_finer or convert_coarser. The finer path sets up a view over the initial table, while
// the coarser path stores computed means; in both cases the result keeps referring to the initial
// table, which must outlive it. A check that fails returns through a box with write_output false,
// and that flag tells the caller whether write_result_file should follow.
ConvertOutcome stop_with(ConvertOutcome::Box box, const QString& text) {
    ConvertOutcome out;
    out.box = box;
    out.box_text = text;
    return out;
}

QString count_text(long long value) { return QString::number(value); }

// Finer steps: k - 1 interpolated rows between every two input rows. Every input cell that
// the interpolation reads must hold a number, and so must the first step cell.
ConvertOutcome convert_finer(const ConvertRequest& request, const InitialTable& initial,
                             ResultTable& result, double s0, double s1, long long n, double f,
                             const ConvertProgress& progress) {
    const int k = request.ratio;
    const int c = request.columns;
    ConvertOutcome out;
    out.column_gauge_max = 22;
    // With s1 = s0 / k, f equals N * k, so this is (N - 1) * k + 1. For N = 3 and k = 4, f is 12:
    // 9 result rows, and 10 table rows once the header is counted.
    const long long count = round_half_even(f - k + 1);
    const long long table_rows = round_half_even(f - k + 2);
    out.result_count_text = count_text(count);
    // A table of just the header row (table_rows 1) gives -1, which leaves the gauge maximum as it
    // was; anything smaller sets it to 0.
    out.row_gauge_max = table_rows > 1 ? table_rows : (table_rows < 1 ? 0 : -1);
    const long long rows = table_rows - 1 < 0 ? 0 : table_rows - 1;

    // The cells are computed when shown; here only the cells the interpolation reads are
    // checked, in its order: the first step cell, then per column the row pairs i, i + 1.
    std::int64_t first_step = 0;
    int stopped_column = -1;
    long long stopped_block = 0;
    if (round_half_even(f) >= 1) {
        const auto first = text_to_integer(initial.cell_text(1, 0));
        if (first) {
            first_step = *first;
        } else {
            stopped_column = 0;
        }
    }
    // Interpolation needs two input rows. With N = 1, f - k is 0 and the value cells are not
    // checked at all.
    if (stopped_column < 0 && round_half_even(f - k) >= 1) {
        for (int j = 1; j < c && stopped_column < 0; ++j) {
            for (long long i = 1; i < n; ++i) {
                if (!initial.has_value(i, j) || !initial.has_value(i + 1, j)) {
                    stopped_column = j;
                    stopped_block = i;
                    break;
                }
            }
            if (progress) progress(rows, j);
        }
    }
    // The view is set up even when a cell was unreadable, so the table can still show what lies
    // before the stop, with markers from there on.
    result.set_finer(&initial, c, rows, k, s0, s1, first_step);
    const bool readable = stopped_column < 0;
    if (!readable) {
        result.set_finer_stopped_at(stopped_block, stopped_column);
        out.box = ConvertOutcome::Box::Warning;
        out.box_text = converter_text::kConvertError;
        return out;  // nothing is written
    }
    out.write_output = true;
    return out;
}

// Coarser steps: result row m is the mean of input rows (m - 1) k + 1 .. m k + 1 (rows up to
// N only), always divided by k + 1; the last block that would run past the data is dropped.
ConvertOutcome convert_coarser(const ConvertRequest& request, const InitialTable& initial,
                               ResultTable& result, long long n, double f,
                               const ConvertProgress& progress) {
    const int k = request.ratio;
    const int c = request.columns;
    ConvertOutcome out;
    out.column_gauge_max = 8;
    out.result_count_text = count_text(round_half_even(f - k + 1));
    // Only a provisional size: for N = 10 and k = 3, f is 3.33 and this gives 2. The real size, 4
    // with the header, is set below when a column reaches the end of the data.
    const long long table_rows = round_half_even(f - k + 2);
    result.set_coarser(&initial, c, table_rows);
    const double blocks = static_cast<double>(n) / k;
    out.row_gauge_max = round_half_even(blocks);
    // High enough that row last_m * k + 1 lies past N, so the loop below ends by running out of
    // data and not by its bound.
    const long long last_m = round_half_even(blocks + 1);

    // Returns false only for an empty cell within the first N rows, which is a conversion error.
    // Rows past N are skipped silently, so the mean of a block that overruns is too small; the
    // caller drops that row.
    auto block_mean = [&](int j, long long from, long long to, double& mean) {
        double sum = 0;
        for (long long i = from; i <= to && i <= n; ++i) {
            if (!initial.has_value(i, j)) return false;
            sum += initial.value(i, j);
        }
        mean = sum / (k + 1);
        return true;
    };

    bool readable = true;
    for (int j = 1; j < c && readable; ++j) {
        double mean = 0;
        // The first block always fits, because convert_tables turns away a coarser request whose
        // count is not above k.
        if (!block_mean(j, 1, static_cast<long long>(k) + 1, mean)) {
            readable = false;
            break;
        }
        result.set_coarser_cell(1, j, mean);
        // Neighbouring blocks share their boundary row. With N = 10 and k = 3 the blocks are rows
        // 1-4, 4-7 and 7-10; m = 4 would need rows 10-13, finds row 13 missing, and the result
        // ends with 3 rows.
        for (long long m = 2; m <= last_m; ++m) {
            if (!block_mean(j, (m - 1) * k + 1, m * k + 1, mean)) {
                readable = false;
                break;
            }
            result.set_coarser_cell(m, j, mean);
            if (progress && (m & 0xfff) == 0) progress(m, j);
            if (!initial.has_value(m * k + 1, j)) {
                // The block ran past the data: the column ends with the row before.
                out.result_count_text = count_text(m - 1);
                // The count includes the header row, so m here means m - 1 data rows, cutting off
                // the row just stored.
                result.set_row_count(m);
                break;
            }
        }
        if (progress) progress(0, j + 1);
    }
    if (readable && blocks < 2) out.result_count_text = QStringLiteral("2");
    if (!readable) {
        out.box = ConvertOutcome::Box::Warning;
        out.box_text = converter_text::kConvertError;
    }
    out.write_output = true;  // also after a CONVERT ERROR: the table as it stands
    return out;
}

}  // namespace

ConvertOutcome convert_tables(const ConvertRequest& request, const InitialTable& initial,
                              ResultTable& result, const ConvertProgress& progress) {
    using Box = ConvertOutcome::Box;
    // The order of these checks decides which message appears when several inputs are missing.
    if (!request.loaded) return stop_with(Box::Message, converter_text::kPressLoadData);
    if (request.initial_step_text.isEmpty()) {
        return stop_with(Box::Message, converter_text::kEnterInitialStep);
    }
    if (request.output_name.isEmpty()) {
        return stop_with(Box::Message, converter_text::kEnterOutputName);
    }
    // The placeholder has to be caught before the number conversion, or the user would be told
    // that "---" is not a valid number instead of which key to press.
    if (request.count_text == converter_text::kNoResultStep) {
        return stop_with(Box::Message, converter_text::kPressLoadDataFile);
    }
    const auto count = text_to_float(request.count_text);
    if (!count) {
        return stop_with(Box::Message,
                         box_number_message(converter_text::kInitialCountBox, request.count_text));
    }
    const int k = request.ratio < 2 ? 2 : request.ratio;
    // One block needs k + 1 input rows, so N = 3 with k = 3 yields nothing.
    if (!request.finer && *count <= k) {
        result.reset();  // emptied; nothing written, no message
        return {};
    }
    const auto s0 = text_to_float(request.initial_step_text);
    if (!s0) {
        return stop_with(Box::Message, box_number_message(converter_text::kInitialStepBox,
                                                          request.initial_step_text));
    }
    const auto s1 = text_to_float(request.result_step_text);
    if (!s1) {
        return stop_with(Box::Message, box_number_message(converter_text::kResultStepBox,
                                                          request.result_step_text));
    }
    const long long n = static_cast<long long>(*count);
    const double f = *s0 * *count / *s1;
    // A zero result step makes f infinite or NaN, while a zero initial step with a nonzero result
    // step gives a finite 0 and needs its own test.
    if (!std::isfinite(f) || *s0 == 0) {
        return stop_with(Box::Warning,
                         QStringLiteral(" CONVERT ERROR , THE INITIAL TIME STEP MUST NOT BE 0 ! "));
    }
    ConvertRequest effective = request;
    effective.ratio = k;
    if (request.finer) {
        // The result rows follow from F; they are (N - 1) k + 1 unless F strays, which only
        // happens for results far beyond the limit.
        const double rows = f - k + 1;
        const double regular = static_cast<double>(n) * k;
        // The step text carries rounded digits, so f may miss N * k slightly (a step of 100 s
        // split by 3 is not exact). Staying within 0.25 ensures that rounding f still gives the
        // regular row count.
        if (rows > static_cast<double>(kMaxResultRows) || std::fabs(f - regular) >= 0.25) {
            const double shown = n > 0 ? static_cast<double>(n - 1) * k + 1 : 0;
            return stop_with(Box::Warning,
                             QStringLiteral(" RESULT TOO LARGE : %1 ROWS, AT MOST %2 ROWS ! ")
                                 .arg(GeneralText(std::max(rows, shown), 15, 0))
                                 .arg(kMaxResultRows));
        }
        return convert_finer(effective, initial, result, *s0, *s1, n, f, progress);
    }
    return convert_coarser(effective, initial, result, n, f, progress);
}

void write_result_file(const QString& path, const ResultTable& result,
                       const std::function<void(long long)>& progress) {
    // Until commit, output goes to a temporary file. Leaving through an exception discards it, and
    // the existing file stays untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileWriteError(
            QStringLiteral("%1: cannot create the file: %2").arg(path, file.errorString()));
    }
    const int columns = result.columns();
    // The header row is not written. A table of only the header gives 0 rows and an empty file.
    const long long rows = result.row_count() - 1;
    std::string buffer;
    buffer.reserve((1 << 20) + 1024);
    auto flush = [&] {
        if (file.write(buffer.data(), static_cast<qint64>(buffer.size())) !=
            static_cast<qint64>(buffer.size())) {
            throw FileWriteError(
                QStringLiteral("%1: cannot write the file: %2").arg(path, file.errorString()));
        }
        buffer.clear();
    };
    for (long long r = 1; r <= rows; ++r) {
        // The line end goes before each row but the first, which leaves none after the last.
        if (r > 1) buffer += "\r\n";
        for (int j = 0; j < columns; ++j) {
            result.append_cell_text(buffer, r, j);
            if (j + 1 < columns) buffer.append(10, ' ');
        }
        // Checked only after a complete row, so the buffer can exceed 1 MiB by up to one row; the
        // extra reserve is for that.
        if (buffer.size() >= (1 << 20)) {
            flush();
            if (progress) progress(r);
        }
    }
    flush();
    if (progress) progress(rows);
    if (!file.commit()) {
        throw FileWriteError(
            QStringLiteral("%1: cannot write the file: %2").arg(path, file.errorString()));
    }
}

}  // namespace quarn
