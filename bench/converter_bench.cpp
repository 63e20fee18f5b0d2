// Converter figures: loading and converting forcing files of realistic and of limit sizes,
// with wall time and peak memory. Run from a Release build: converter_bench [folder]
// (the files go into a temporary folder unless one is given).
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "bench_clock.h"
#include "frontend/core/ConverterConversion.h"
#include "frontend/core/ConverterResultStep.h"
#include "frontend/core/ConverterTables.h"

namespace {

using quarn::bench::seconds_since;

// The kernel's peak figure never falls, so a case prints the largest memory of itself and of the
// cases before it. Linux counts ru_maxrss in KiB; dividing by 1024 gives MiB.
double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Type B records every `step` seconds: step, global and net radiation, air, wet-bulb and
// surface temperature, wind; smooth daily cycles.
void write_forcing(const QString& path, long long rows, int columns) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        std::exit(1);
    }
    std::string line;
    // Steps count from 1, and the step number fills the first column, so the inner loop starts at
    // column 1.
    for (long long i = 1; i <= rows; ++i) {
        line = std::to_string(i);
        for (int j = 1; j < columns; ++j) {
            // Column j has its own level of 10 j, a cycle of 48 records and a small ripple of 7.
            // Record 50 in column 3 gives 30 + 2 * 0.37 - 0.33 * 1 = 30.41.
            const double v = 10.0 * j + (i % 48) * 0.37 - j * 0.11 * (i % 7);
            char cell[32];
            std::snprintf(cell, sizeof cell, " %.2f", v);
            line += cell;
        }
        line += "\r\n";
        file.write(line.data(), static_cast<qint64>(line.size()));
    }
}

// Writes the input, loads it, converts it with ratio k (finer divides the step, else it is
// multiplied) and prints one line. A refused conversion ends the whole bench with exit code 1.
void run_case(const char* title, const QString& folder, long long rows, int columns, bool finer,
              int k) {
    const QString input = folder + QStringLiteral("/input.txt");
    const QString output = folder + QStringLiteral("/output.txt");
    write_forcing(input, rows, columns);

    // The clock starts after the input is written, so the load time leaves out making the file.
    auto start = std::chrono::steady_clock::now();
    quarn::InitialTable initial;
    const quarn::LoadResult load = quarn::load_initial_table(input, columns, initial);
    const double load_seconds = seconds_since(start);

    // The second timing covers working out the result step, the conversion and writing the output.
    start = std::chrono::steady_clock::now();
    const auto step = quarn::compute_result_step({QStringLiteral("1800"), k, finer, "---"});
    quarn::ConvertRequest request;
    request.loaded = true;
    request.finer = finer;
    request.ratio = k;
    request.columns = columns;
    request.initial_step_text = QStringLiteral("1800");
    request.result_step_text = step.seconds_text;
    request.output_name = output;
    // The request takes its step text from compute_result_step and its count from the load, so
    // both steps must come first.
    request.count_text = QString::number(load.line_count);
    quarn::ResultTable result;
    const quarn::ConvertOutcome out = quarn::convert_tables(request, initial, result);
    if (!out.write_output || out.box != quarn::ConvertOutcome::Box::None) {
        std::fprintf(stderr, "%s: conversion refused: %s\n", title, qPrintable(out.box_text));
        std::exit(1);
    }
    quarn::write_result_file(output, result);
    const double convert_seconds = seconds_since(start);

    std::printf(
        "%-44s %9lld rows in, %9lld rows out, %7.1f MB out: load %6.2f s, "
        "convert+write %6.2f s, peak memory so far %6.1f MB\n",
        title, load.rows_read, result.row_count() - 1, QFileInfo(output).size() / 1e6, load_seconds,
        convert_seconds, peak_megabytes());
    // The cases use the same two file names; removing them also keeps a given folder from filling
    // up.
    QFile::remove(input);
    QFile::remove(output);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    // A given folder must exist already: opening a file in it does not create it, and
    // write_forcing then exits.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    // 17520 records are 365 days of 48 half hours. Type A files get 5 columns, Type B files 7.
    run_case("one year of 30-min Type A records, / 30", folder, 17520, 5, true, 30);
    run_case("one year of 30-min Type B records, / 30", folder, 17520, 7, true, 30);
    run_case("million-line Type B file, * 2", folder, 1000000, 7, false, 2);
    // Few rows in, many out: 199 intervals between 200 records times 100000 make the 19.9 million.
    run_case("Type B, / 100000 (19.9 million rows out)", folder, 200, 7, true, 100000);
    return 0;
}
