// results.csv and results.nc.
#include "model/output/dated_result_sinks.h"

#include <netcdf.h>

#include <charconv>
#include <cstring>

#include "model/met/met_table.h"
#include "model/run/depth_temperatures.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// A block is counted in rows here but in values at the vectors: with a width_ of 16 it is full at
// 2048 * 16 = 32768 doubles.
constexpr std::size_t csv_block_rows = 2048;
// Serves both as the number of steps buffered before flush() and as the chunk length in the file.
// The two must stay equal for a full block to fill whole chunks.
constexpr std::size_t netcdf_block_steps = 1024;

void append_number(std::string& text, double v) {
    char buffer[32];
    // The shortest form of a double takes at most 24 characters, so 32 suffice. to_chars writes no
    // terminating zero, hence the append up to r.ptr.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    text.append(buffer, r.ptr);
}

std::string depth_text(double d) {
    std::string s;
    append_number(s, d);
    return s;
}

// The result columns after "step", in file order: their place in result_columns() is their
// column for result_value.
constexpr int first_dated_column = 1;

int dated_column_count() { return static_cast<int>(result_columns().size()) - first_dated_column; }

}  // namespace

std::vector<std::string> dated_result_columns(const std::vector<double>& depths) {
    std::vector<std::string> names;
    const auto& columns = result_columns();
    for (std::size_t c = first_dated_column; c < columns.size(); ++c) {
        names.emplace_back(columns[c].name);
    }
    for (double d : depths) names.push_back("temp_" + depth_text(d));
    return names;
}

// The initialisers rely on the members' declaration order: partial_ reads path_, and width_ reads
// depths_ after the argument has been moved into it.
CsvResultSink::CsvResultSink(std::string path, TimeAxis axis, std::vector<double> depths,
                             double lake_depth)
    : path_(std::move(path)),
      partial_(path_ + ".partial"),
      axis_(std::move(axis)),
      depths_(std::move(depths)),
      lake_depth_(lake_depth),
      width_(2 + static_cast<std::size_t>(dated_column_count()) + depths_.size()) {
    file_ = std::fopen(partial_.c_str(), "wb");
    if (file_ == nullptr) {
        throw InputError({path_, 0},
                         std::string("cannot create the file (") + std::strerror(errno) + ")");
    }
    header_ = "datetime";
    for (const std::string& name : dated_result_columns(depths_)) header_ += "," + name;
    header_ += "\n";
    block_.reserve(csv_block_rows * width_);
    handed_.reserve(csv_block_rows * width_);
    // Started last, because the thread reads header_ at once and shares the file and the block
    // vectors set up above.
    writer_ = std::thread([this] { write_blocks(); });
}

CsvResultSink::~CsvResultSink() {
    // The thread must have ended before the file is closed, since it writes to file_. A file_
    // still set afterwards means finish() did not get as far as closing it, so the partial file is
    // dropped.
    stop_writer();
    if (file_ != nullptr) {
        std::fclose(file_);
        std::remove(partial_.c_str());
    }
}

void CsvResultSink::stop_writer() {
    // Makes a second call harmless: after finish() has joined the thread, the destructor comes
    // here again.
    if (!writer_.joinable()) return;
    {
        // Set under the mutex so that the writer cannot test its condition, miss the notification
        // and then sleep for good.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void CsvResultSink::step(long long index, const LakeState& s, const StepFluxes& f) {
    // The offset of the stamp is found here, on the run's thread: the time-zone look-ups
    // stay on one thread.
    block_.push_back(static_cast<double>(index));
    // Index and offset travel as doubles in the first two places of the row. Both are whole
    // numbers that a double holds exactly, and write_blocks() casts them back.
    block_.push_back(static_cast<double>(axis_.offset_at(axis_.time_of(index))));
    const int columns = static_cast<int>(result_columns().size());
    for (int c = first_dated_column; c < columns; ++c)
        block_.push_back(result_value(c, index, s, f));
    for (double d : depths_) block_.push_back(water_temperature_c(s, lake_depth_, d));
    if (block_.size() >= csv_block_rows * width_) hand_over();
}

void CsvResultSink::hand_over() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Blocks the run while the writer is still busy with the previous block; this is what bounds
    // the memory to two blocks.
    changed_.wait(lock, [this] { return !handed_full_; });
    // A failed write shows up here, at the next hand-over, and is thrown on the run's thread
    // rather than on the writer's.
    if (!write_error_.empty()) {
        throw InputError({path_, 0}, "cannot write the file (" + write_error_ + ")");
    }
    // The swap exchanges the buffers without copying rows. clear() then empties the old one but
    // keeps its capacity, so filling it again needs no allocation.
    std::swap(block_, handed_);
    block_.clear();
    handed_full_ = true;
    lock.unlock();
    changed_.notify_all();
}

void CsvResultSink::write_blocks() {
    // The header goes out in front of the first block's rows; text is emptied after each write, so
    // it appears once.
    std::string text = header_;
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return handed_full_ || stopping_; });
        // A stop request alone ends the thread. When a block is also waiting, it is written first
        // and the condition is tested again on the next round.
        if (!handed_full_) return;
        lock.unlock();
        // handed_ is this thread's until handed_full_ is cleared.
        for (std::size_t row = 0; row + width_ <= handed_.size(); row += width_) {
            text += iso_time_text(axis_.time_of(static_cast<long long>(handed_[row])),
                                  static_cast<int>(handed_[row + 1]));
            for (std::size_t k = 2; k < width_; ++k) {
                text += ',';
                append_number(text, handed_[row + k]);
            }
            text += '\n';
        }
        std::string error;
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
            error = std::strerror(errno);
        }
        text.clear();
        lock.lock();
        // Keeps the first reason. The loop goes on after a failure and still clears handed_full_,
        // otherwise the run's thread would wait for ever in hand_over().
        if (write_error_.empty()) write_error_ = error;
        handed_full_ = false;
        lock.unlock();
        changed_.notify_all();
    }
}

void CsvResultSink::finish() {
    // Hands over even an empty block, so a run without steps still gets its header line.
    hand_over();
    {
        // The last block written: then the thread ends.
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !handed_full_; });
    }
    stop_writer();
    // Read without the mutex, as the thread has been joined. On a throw here file_ is still set,
    // and the destructor closes and removes the partial file.
    if (!write_error_.empty()) {
        throw InputError({path_, 0}, "cannot write the file (" + write_error_ + ")");
    }
    // fclose writes out what is still buffered, so its failure counts as a failed write. file_ is
    // cleared either way, which keeps the destructor from closing it twice.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed || std::rename(partial_.c_str(), path_.c_str()) != 0) {
        // The reason is copied before std::remove, which may change errno.
        const std::string reason = std::strerror(errno);
        std::remove(partial_.c_str());
        throw InputError({path_, 0}, "cannot write the file (" + reason + ")");
    }
}

NetcdfResultSink::NetcdfResultSink(std::string path, TimeAxis axis, std::vector<double> depths,
                                   double lake_depth, const std::string& configuration)
    : path_(std::move(path)),
      partial_(path_ + ".partial"),
      axis_(std::move(axis)),
      depths_(std::move(depths)),
      lake_depth_(lake_depth) {
    int status = nc_create(partial_.c_str(), NC_NETCDF4 | NC_CLOBBER, &nc_);
    if (status != NC_NOERR) fail(status, "cannot create the file");
    auto check = [&](int s) {
        if (s != NC_NOERR) fail(s, "cannot define the file's variables");
    };
    auto text_attribute = [&](int var, const char* name, const std::string& value) {
        check(nc_put_att_text(nc_, var, name, value.size(), value.c_str()));
    };
    int time_dim, depth_dim;
    check(nc_def_dim(nc_, "time", NC_UNLIMITED, &time_dim));
    // Without depths the length is 0, which netCDF takes as NC_UNLIMITED; the NetCDF-4 format
    // allows this second unlimited dimension.
    check(nc_def_dim(nc_, "depth", depths_.size(), &depth_dim));
    check(nc_def_var(nc_, "time", NC_DOUBLE, 1, &time_dim, &time_var_));
    const size_t time_chunk = netcdf_block_steps;
    check(nc_def_var_chunking(nc_, time_var_, NC_CHUNKED, &time_chunk));
    // Each block fills whole chunks that are not touched again: a cache of two chunks a
    // variable keeps the memory flat in the run's length (the library's default cache keeps
    // up to 16 MB a variable).
    const auto small_cache = [&](int var, std::size_t chunk_bytes) {
        // For a series of doubles a chunk is 1024 * 8 = 8192 bytes and the cache 16384. The
        // preemption of 1.0 lets fully written chunks go first.
        check(nc_set_var_chunk_cache(nc_, var, 2 * chunk_bytes, 4, 1.0f));
    };
    small_cache(time_var_, netcdf_block_steps * sizeof(double));
    // The reference is the first step in UTC, so every reader decodes the same instants.
    std::string reference = iso_time_text(axis_.start, 0);
    // Turns "2020-05-01T06:00:00" plus offset into "2020-05-01 06:00:00": ten characters of date,
    // then eight of time from position 11.
    reference = reference.substr(0, 10) + " " + reference.substr(11, 8);
    text_attribute(time_var_, "units", "seconds since " + reference);
    text_attribute(time_var_, "standard_name", "time");
    text_attribute(time_var_, "long_name", "time (UTC)");
    text_attribute(time_var_, "calendar", "standard");
    text_attribute(time_var_, "axis", "T");
    int depth_var;
    check(nc_def_var(nc_, "depth", NC_DOUBLE, 1, &depth_dim, &depth_var));
    text_attribute(depth_var, "units", "m");
    text_attribute(depth_var, "standard_name", "depth");
    text_attribute(depth_var, "long_name", "depth below the water surface");
    text_attribute(depth_var, "positive", "down");
    text_attribute(depth_var, "axis", "Z");
    const int temp_dims[2] = {time_dim, depth_dim};
    check(nc_def_var(nc_, "temp", NC_DOUBLE, 2, temp_dims, &temp_var_));
    // A chunk length must be at least 1, hence the 1 when there are no depths.
    const size_t temp_chunks[2] = {netcdf_block_steps, depths_.empty() ? 1 : depths_.size()};
    check(nc_def_var_chunking(nc_, temp_var_, NC_CHUNKED, temp_chunks));
    small_cache(temp_var_, temp_chunks[0] * temp_chunks[1] * sizeof(double));
    text_attribute(temp_var_, "units", "degrees_Celsius");
    text_attribute(temp_var_, "standard_name", "sea_water_temperature");
    text_attribute(temp_var_, "long_name", "water temperature at depth");
    const auto& columns = result_columns();
    for (std::size_t c = first_dated_column; c < columns.size(); ++c) {
        const ResultColumnInfo& v = columns[c];
        int id;
        check(nc_def_var(nc_, v.name, NC_DOUBLE, 1, &time_dim, &id));
        check(nc_def_var_chunking(nc_, id, NC_CHUNKED, &time_chunk));
        small_cache(id, netcdf_block_steps * sizeof(double));
        text_attribute(id, "units", v.units);
        text_attribute(id, "long_name", v.long_name);
        // The order matters: vars_[k] belongs to result column k + first_dated_column, and step()
        // and flush() pair values_[k] with it by the same index.
        vars_.push_back(id);
    }
    text_attribute(NC_GLOBAL, "Conventions", "CF-1.8");
    text_attribute(NC_GLOBAL, "title", "lake thermal regime");
    text_attribute(NC_GLOBAL, "source", "quarn run");
    text_attribute(NC_GLOBAL, "configuration", configuration);
    // The text from position 19 on is the offset alone. It is the one in force at the first step;
    // later changes of offset are not recorded.
    text_attribute(NC_GLOBAL, "local_utc_offset",
                   iso_time_text(axis_.start, axis_.offset_at(axis_.start)).substr(19));
    check(nc_enddef(nc_));
    if (!depths_.empty()) {
        check(nc_put_var_double(nc_, depth_var, depths_.data()));
    }
    values_.resize(vars_.size());
    for (auto& v : values_) v.reserve(netcdf_block_steps);
    times_.reserve(netcdf_block_steps);
    temps_.reserve(netcdf_block_steps * depths_.size());
}

NetcdfResultSink::~NetcdfResultSink() {
    // finish() sets nc_ to -1, so an open handle here means an unfinished run, whose partial file
    // is discarded.
    if (nc_ >= 0) {
        nc_close(nc_);
        std::remove(partial_.c_str());
    }
}

void NetcdfResultSink::fail(int status, const std::string& what) const {
    throw InputError({path_, 0}, what + " (" + nc_strerror(status) + ")");
}

void NetcdfResultSink::step(long long index, const LakeState& s, const StepFluxes& f) {
    // Seconds since the first step, as the units attribute of time promises: a step one hour after
    // the start gets 3600.
    times_.push_back(static_cast<double>(axis_.time_of(index) - axis_.start));
    for (std::size_t k = 0; k < values_.size(); ++k) {
        values_[k].push_back(result_value(static_cast<int>(k) + first_dated_column, index, s, f));
    }
    // Appended row by row with depth varying fastest, the layout that temp(time, depth) expects in
    // flush().
    for (double d : depths_) temps_.push_back(water_temperature_c(s, lake_depth_, d));
    if (times_.size() >= netcdf_block_steps) flush();
}

void NetcdfResultSink::flush() {
    // Happens in finish() when the number of steps is a multiple of the block length, or zero.
    if (times_.empty()) return;
    // Steps are appended after those already in the file: a run of 2500 steps writes at 0, 1024
    // and 2048, the last time 452 steps. The series in time use only the first element of start
    // and count.
    const size_t start[2] = {static_cast<size_t>(written_), 0};
    const size_t count[2] = {times_.size(), depths_.size()};
    auto check = [&](int s) {
        if (s != NC_NOERR) fail(s, "cannot write the file");
    };
    check(nc_put_vara_double(nc_, time_var_, start, count, times_.data()));
    for (std::size_t k = 0; k < vars_.size(); ++k) {
        check(nc_put_vara_double(nc_, vars_[k], start, count, values_[k].data()));
        values_[k].clear();
    }
    if (!depths_.empty()) check(nc_put_vara_double(nc_, temp_var_, start, count, temps_.data()));
    written_ += static_cast<long long>(times_.size());
    times_.clear();
    temps_.clear();
}

void NetcdfResultSink::finish() {
    flush();
    const int status = nc_close(nc_);
    // Cleared before any throw, so the destructor does not close the handle again. It then also
    // leaves the partial file alone, which is why the failure paths below remove it themselves.
    nc_ = -1;
    if (status != NC_NOERR) {
        std::remove(partial_.c_str());
        fail(status, "cannot write the file");
    }
    if (std::rename(partial_.c_str(), path_.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(partial_.c_str());
        throw InputError({path_, 0}, "cannot put the file in place (" + reason + ")");
    }
}

}  // namespace quarn
