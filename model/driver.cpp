// The time loop of the model program.
#include "model/driver.h"

#include <cmath>

#include "model/fixed_width_format.h"
#include "model/forcing_file.h"
#include "model/input_error.h"
#include "model/parameter_file.h"
#include "model/physics/lake_step.h"
#include "model/physics/moist_air.h"
#include "model/physics/physics_constants.h"
#include "model/physics/surface_exchange.h"
#include "model/result_file_guard.h"
#include "model/result_files.h"
#include "model/run_folder_lock.h"

namespace quarn {
namespace {

using physics::ice_presence_min;
using physics::water_density;

// The reading-error report of a forcing record, then the stop pause.
void report_reading_error(Console& console, const std::string& forcing_name,
                          const InputError& error, bool first_record) {
    const std::string name = printable_text(forcing_name);
    // The two texts differ only in their blanks: one at each end for the first record, two at each
    // end for later ones.
    if (first_record) {
        console.write_line(" FILE  " + name + "  READING ERROR! ");
    } else {
        console.write_line("  FILE  " + name + "  READING ERROR!  ");
    }
    console.write_line(std::string(" ") + error.what());
    console.pause("...........................stop");
}

// The driver's own initial values, on top of what the first record built.
void complete_initial_state(LakeState& s) {
    s.snow_thickness = 0;
    s.snow_surface_temp = s.ice_surface_temp;
    // A thickness exactly at ice_presence_min counts as ice. The first surface_exchange call takes
    // this temperature, so it must be set before the loop.
    s.surface_temp = s.ice_thickness < ice_presence_min ? s.mixed_layer_temp : s.ice_surface_temp;
}

// " Quarn: time step = " and the step number right-aligned in 12 characters.
std::string_view step_line(char* buffer, long long step_number) {
    // The 20 characters of text and the 12 of the number need a buffer of at least 32. The
    // returned view points into that buffer and holds only until the next call writes there.
    static constexpr char text[] = " Quarn: time step = ";
    constexpr int text_length = sizeof text - 1;
    for (int i = 0; i < text_length; ++i) buffer[i] = text[i];
    format_whole(buffer + text_length, step_number, 12);
    return {buffer, text_length + 12};
}

}  // namespace

int run_model(Console& console, const std::string& folder) {
    // One run per folder, held until the files are closed; refused before anything is read.
    const RunFolderLock lock(folder);
    // An empty folder must give the bare name; joining it with "/" would point to the root folder.
    const std::string par_path =
        folder.empty() ? parameter_file_name : folder + "/" + parameter_file_name;
    const LakeParameters params = read_parameter_file(par_path);
    ForcingFile forcing = open_forcing_file(params, console);
    if (is_result_file(params.forcing_file_name, folder)) {
        // Writing the results would overwrite the forcing while it is being read.
        throw InputError({params.forcing_file_name, 0},
                         "the forcing file is one of the result files (Temperature.txt, "
                         "Depth.txt, Flux.txt), which the run rewrites; choose another file");
    }
    // Both refusals stand before ResultFiles is made, so a refused run leaves the results of an
    // earlier one alone.
    refuse_unsafe_result_files(folder, par_path, params.forcing_file_name);
    ResultFiles results(folder);

    FirstForcing first;
    try {
        first = read_first_forcing_record(forcing, params);
    } catch (const InputError& e) {
        report_reading_error(console, params.forcing_file_name, e, true);
        close_run_files(forcing, results);
        return 1;
    }
    ForcingRecord record = first.record;
    LakeState state = first.state;
    complete_initial_state(state);
    // Lives outside the loop because roughness_memory carries over from one step to the next.
    StepWorkspace workspace{};

    const long long last_step = params.step_count;
    char line[64];
    // Both ends are included: a step count of 3 makes four steps, 0 to 3, from four records. A
    // negative count makes none, and the run still finishes with 0.
    for (long long i = 0; i <= last_step; ++i) {
        const SurfaceFluxes fluxes = surface_exchange(
            params, record.wind_speed, record.air_temp, record.air_humidity, state.surface_temp,
            record.air_pressure, state.ice_thickness, workspace.roughness_memory);
        // The momentum flux must be zero or negative here, as a positive one gives NaN. With a
        // density of 1000, a flux of -0.1 gives 0.01.
        const double water_friction_velocity = std::sqrt(-fluxes.momentum_flux / water_density);
        double net_longwave = record.record_net_longwave;
        // For a record value of -50, a measured emission of 320 and a modelled one of 310, the
        // result is -40. Other types use the record's value as it is.
        if (params.forcing_type == forcing_type_b) {
            // The emission of the measured surface is replaced by that of the modelled one.
            // Summed left to right: (record + measured emission) - modelled emission.
            net_longwave = record.record_net_longwave +
                           surface_emission(record.measured_surface_temp) -
                           surface_emission(state.surface_temp);
        }
        // Sensible and latent heat count as losses when positive: -40 with 10 and 20 gives -70.
        // Solar radiation is left out, since lake_step takes it separately.
        const double surface_heat_flux =
            net_longwave - fluxes.sensible_heat_flux - fluxes.latent_heat_flux;
        const double solar_in = record.global_radiation;

        // This copy keeps the state before the step, so that the state lines and the flux line
        // written for i belong to the same moment; the lines for 0 show the initial state.
        const LakeState start = state;
        const LakeStepResult next = lake_step(workspace, params, 0.0, solar_in, surface_heat_flux,
                                              water_friction_velocity, start, console);
        // The console counts steps from 1, the result files from 0.
        console.write_line(step_line(line, i + 1));
        state = next.next;

        results.write_state_lines(i, start);
        results.write_flux_line(i, net_longwave, fluxes.sensible_heat_flux, fluxes.latent_heat_flux,
                                surface_heat_flux, solar_in);

        // No record is read after the last step; otherwise a file with exactly enough records
        // would end in a reading error.
        if (i + 1 <= last_step) {
            try {
                // Must follow the update of state, because the reader is given the surface
                // temperature the step has just produced.
                read_next_forcing_record(forcing, params, state.surface_temp, record);
            } catch (const InputError& e) {
                report_reading_error(console, params.forcing_file_name, e, false);
                close_run_files(forcing, results);
                return 1;
            }
        }
    }
    close_run_files(forcing, results);
    console.write_line(" Quarn finish");
    return 0;
}

}  // namespace quarn
