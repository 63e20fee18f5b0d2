// Result sinks with dates: results.csv and results.nc. Both write to a temporary file beside
// their target and put it in place at finish(), so a run that stops leaves no half file; both
// hold at most one block of steps in memory, whatever the run's length.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/output/time_axis.h"
#include "model/run/result_sink.h"

namespace quarn {

// "datetime" (ISO 8601 with the offset), the result columns by result_columns() names (after
// "step"), then "temp_<depth>" (degrees C) for each depth. Numbers are written shortest, reading
// back to the same double. The text is made and written on a thread of its own, a block of steps at
// a time, while the run goes on (at most two blocks in memory).
class CsvResultSink final : public ResultSink {
public:
    // InputError naming `path` when it cannot be created.
    CsvResultSink(std::string path, TimeAxis axis, std::vector<double> depths, double lake_depth);
    ~CsvResultSink() override;
    CsvResultSink(const CsvResultSink&) = delete;
    CsvResultSink& operator=(const CsvResultSink&) = delete;
    void step(long long index, const LakeState& start, const StepFluxes& fluxes) override;
    // Writes the rest and puts the file in place (InputError when the system refuses).
    void finish() override;

private:
    // Hands the block to the writing thread (after it has written the one before).
    void hand_over();
    // The writing thread: formats and writes the blocks it is handed.
    void write_blocks();
    void stop_writer();
    std::string path_;
    std::string partial_;
    TimeAxis axis_;
    std::vector<double> depths_;
    double lake_depth_;
    std::size_t width_;  // values a row: step index, stamp offset, results, temperatures
    std::FILE* file_ = nullptr;
    std::vector<double> block_;   // rows being filled
    std::vector<double> handed_;  // rows being written
    std::string header_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool handed_full_ = false;  // handed_ holds rows to write
    bool stopping_ = false;
    std::string write_error_;  // the system's reason when a write failed
    std::thread writer_;
};

// The column names of the CSV header after "datetime": the result names, then temp_<depth>
// ("temp_0", "temp_2.5").
std::vector<std::string> dated_result_columns(const std::vector<double>& depths);

// NetCDF-4, CF-1.8: dimensions time (unlimited) and depth; time in "seconds since" the first
// step (UTC), depth in m positive down, temp(time, depth) in degrees_Celsius, and every
// result variable of time with units and long_name. Global attributes: Conventions, title,
// source, and `configuration` (the lake configuration's path).
class NetcdfResultSink final : public ResultSink {
public:
    NetcdfResultSink(std::string path, TimeAxis axis, std::vector<double> depths, double lake_depth,
                     const std::string& configuration);
    ~NetcdfResultSink() override;
    NetcdfResultSink(const NetcdfResultSink&) = delete;
    NetcdfResultSink& operator=(const NetcdfResultSink&) = delete;
    void step(long long index, const LakeState& start, const StepFluxes& fluxes) override;
    void finish() override;

private:
    void flush();
    [[noreturn]] void fail(int status, const std::string& what) const;
    std::string path_;
    std::string partial_;
    TimeAxis axis_;
    std::vector<double> depths_;
    double lake_depth_;
    int nc_ = -1;
    int time_var_ = -1;
    int temp_var_ = -1;
    std::vector<int> vars_;
    long long written_ = 0;  // steps in the file
    // The block not yet written: times, one vector per variable, temperatures by row.
    std::vector<double> times_;
    std::vector<std::vector<double>> values_;
    std::vector<double> temps_;
};

}  // namespace quarn
