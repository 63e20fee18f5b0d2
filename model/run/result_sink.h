// Where a run puts its results: the three result files, columns in memory, or a summary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/formats/result_files.h"
#include "model/physics/lake_state.h"

namespace quarn {

// The fluxes of one step, W/m2, as the driver forms them.
struct StepFluxes {
    double net_longwave = 0;        // net long-wave, positive downward
    double sensible_heat_flux = 0;  // positive from the lake into the air
    double latent_heat_flux = 0;    // positive from the lake into the air
    double surface_heat_flux = 0;   // non-solar total, positive downward
    double solar_in = 0;            // incoming solar radiation
};

class ResultSink {
public:
    virtual ~ResultSink() = default;
    // Step `index` (from 0) has been made; `start` is the state at its start, what result
    // line index + 1 shows. Called in step order.
    virtual void step(long long index, const LakeState& start, const StepFluxes& fluxes) = 0;
    // The run ended: called once after the last step of a run that finished.
    virtual void finish() {}
};

// The three result files in `folder` ("" for the working folder), exactly as the model
// program writes them. Opens them at construction (InputError naming a file that cannot be
// opened); finish() closes them (InputError when the system refuses the data), as does
// close() for a run that stopped.
class ResultFileSink final : public ResultSink {
public:
    explicit ResultFileSink(const std::string& folder = "");
    void step(long long index, const LakeState& start, const StepFluxes& fluxes) override;
    void finish() override { close(); }
    void close();

private:
    ResultFiles files_;
    bool closed_ = false;
};

// Every step's start state and fluxes, in memory.
class ColumnSink final : public ResultSink {
public:
    // Room for expected_steps steps is reserved at once, so no step allocates.
    explicit ColumnSink(long long expected_steps = 0);
    void step(long long index, const LakeState& start, const StepFluxes& fluxes) override;

    std::vector<LakeState> states;
    std::vector<StepFluxes> fluxes;
};

// The columns of the result files, in file order: "step", the Temperature.txt columns
// ("Surfmod", "Meanmod", "Botmod", "Temperature.Botsedmax", "MixedLayer", "Ice Tempr"),
// the Depth.txt columns ("Mixlayer", "Ice", "Snow", "Depth.Botsedmax") and the Flux.txt
// columns ("LW Net", "Sensible", "Latent", "Total", "SW Net"). The two files name their
// sediment column "Botsedmax"; here the file name tells them apart.
const std::vector<std::string>& result_column_names();
// The 0-based place of a column in result_column_names(), by its file name or its snake_case
// name (result_columns()); std::invalid_argument for an unknown name.
int result_column_index(std::string_view name);

// A result column as scripts and standard files (CSV with named columns, NetCDF) name it:
// `name` in snake_case (the file header `file_name` is its alias), its `units` as UDUNITS
// and CF attributes write them, and a `long_name`. In file order, one per
// result_column_names().
struct ResultColumnInfo {
    const char* file_name;
    const char* name;
    const char* units;
    const char* long_name;
};
const std::vector<ResultColumnInfo>& result_columns();

// One column in the units and signs of the files (degrees C, m, W/m2 with sensible and latent
// positive into the lake, "step" from 1), not rounded. `name` is a file name or its snake_case
// name (result_columns()). std::invalid_argument for an unknown name.
std::vector<double> result_column(const ColumnSink& sink, std::string_view name);

// The value of column `column` (the place in result_column_names) of result line index + 1,
// as result_column gives it.
double result_value(int column, long long index, const LakeState& start, const StepFluxes& fluxes);

// Writes the steps of `sink` as the three result files in `folder`, exactly as a
// ResultFileSink given the same steps writes them. Throws InputError naming a file that
// cannot be written.
void write_result_files(const ColumnSink& sink, const std::string& folder);

// One ice season of a run: the result lines (s from 1: the state at the start of step s).
struct IceSeason {
    long long on_step = -1;   // first line with ice; -1 when the run starts under ice
    long long off_step = -1;  // first line without ice after it; -1 when the run ends under ice
    double max_ice_thickness_m = 0;
};

// One stratified period of a run (model/run/ice_winters.h): result lines as for IceSeason.
struct StratifiedPeriod {
    long long start_step = -1;    // first stratified line; -1 when the run starts stratified
    long long end_step = -1;      // first line after it not stratified; -1 when the run ends so
    double days = 0;              // its length; an open end counts from line 1 / to the run's end
    double max_difference_c = 0;  // greatest top-minus-bottom water temperature difference
};

struct RunSummary {
    long long steps = 0;
    std::vector<IceSeason> seasons;  // every spell of ice, skins of an hour too
    // The seasons grouped into winters by ice_winters (model/run/ice_winters.h); filled by the
    // runs that know their time step (run_in_memory), empty from SummarySink alone.
    std::vector<IceSeason> winters;
    double max_surface_temp_c = 0;  // over the lines shown
    double mean_surface_temp_c = 0;
    double mean_mixed_layer_depth_m = 0;
    double max_ice_thickness_m = 0;
    // Every spell of stratified lines as it came (days left 0), and the spells grouped into
    // stratified periods by stratified_periods (model/run/ice_winters.h), filled as `winters`.
    std::vector<StratifiedPeriod> stratified_spells;
    std::vector<StratifiedPeriod> stratified;
    double time_step_s = 0;  // seconds a result line, set where `winters` is filled
};

// A summary kept step by step without any per-step data. Ice is present on a line when
// its ice_thickness >= ice_presence_min. The seasons vector grows only at ice-on.
class SummarySink final : public ResultSink {
public:
    void step(long long index, const LakeState& start, const StepFluxes& fluxes) override;
    // The summary of the steps so far.
    RunSummary summary() const;

private:
    RunSummary s_;
    double surface_sum_ = 0;
    double depth_sum_ = 0;
    bool under_ice_ = false;
    bool stratified_ = false;
};

// Forwards every step to each sink in order. Keeps the pointers (not owned); the sinks must
// outlive it.
class TeeSink final : public ResultSink {
public:
    explicit TeeSink(std::vector<ResultSink*> sinks) : sinks_(std::move(sinks)) {}
    void step(long long index, const LakeState& start, const StepFluxes& fluxes) override;
    void finish() override;

private:
    std::vector<ResultSink*> sinks_;
};

}  // namespace quarn
