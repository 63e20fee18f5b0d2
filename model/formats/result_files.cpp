// Layouts of the three result files.
#include "model/formats/result_files.h"

#include <sys/stat.h>

#include "model/formats/fixed_width_format.h"
#include "model/formats/forcing_file.h"
#include "model/formats/unfinished_run.h"

namespace quarn {
namespace {

// A line is written for every output_interval-th step index.
constexpr long long output_interval = 1;

// Adds two characters and no terminating zero; the lines are measured by pointer or by a fixed
// length, never as C strings.
char* end_line(char* p) {
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

char* blanks(char* p, int n) {
    for (int i = 0; i < n; ++i) *p++ = ' ';
    return p;
}

// Copies a finished line into the space reserved in the file and commits the same count, for
// headers whose length is known only once they are built.
void append(OutputFile& file, const char* line, std::size_t n) {
    char* out = file.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = line[i];
    file.commit(n);
}

// The titles stand in the order in which write_state_lines puts its six temperatures, so a column
// moved there must move here. The header has widths of its own, adding up to 80 characters before
// the line end against 75 for a line of values.
void write_temperature_header(OutputFile& file) {
    char line[128];
    char* p = format_text(line, "step", 15);
    p = blanks(p, 1);
    p = format_text(p, "Surfmod", 10);
    p = format_text(p, "Meanmod", 10);
    p = format_text(p, "Botmod", 10);
    p = blanks(p, 2);
    p = format_text(p, "Botsedmax", 10);
    p = format_text(p, "MixedLayer", 11);
    p = format_text(p, "Ice Tempr", 11);
    p = end_line(p);
    append(file, line, static_cast<std::size_t>(p - line));
}

// Four titles after the step, in the order of the depth values in write_state_lines. The widths
// add up to 53 characters, against 50 for the values.
void write_depth_header(OutputFile& file) {
    char line[128];
    char* p = format_text(line, "step", 10);
    p = blanks(p, 1);
    p = format_text(p, "Mixlayer", 10);
    p = blanks(p, 1);
    p = format_text(p, "Ice", 8);
    p = format_text(p, " Snow", 10);
    p = blanks(p, 3);
    p = format_text(p, "Botsedmax", 10);
    p = end_line(p);
    append(file, line, static_cast<std::size_t>(p - line));
}

// The title widths differ from the 18 of each value, but both lines come to 105 characters before
// the line end: 20 + 17 + 17 + 18 + 18 equals 5 * 18, after a step column of 15.
void write_flux_header(OutputFile& file) {
    char line[128];
    char* p = format_text(line, "step", 15);
    p = format_text(p, " LW Net ", 20);
    p = format_text(p, "Sensible", 17);
    p = format_text(p, "Latent", 17);
    p = format_text(p, "Total", 18);
    p = format_text(p, "SW Net", 18);
    p = end_line(p);
    append(file, line, static_cast<std::size_t>(p - line));
}

std::string in_folder(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

// No header is written here; each waits for the first line of its file.
ResultFiles::ResultFiles(const std::string& folder)
    : temperature_(in_folder(folder, "Temperature.txt")),
      depth_(in_folder(folder, "Depth.txt")),
      flux_(in_folder(folder, "Flux.txt")) {}

void ResultFiles::write_state_lines(long long step_index, const LakeState& s) {
    if (step_index % output_interval != 0) return;
    const long long k = step_index / output_interval + 1;
    // One flag serves both files because their lines are written together in this call.
    if (!state_header_written_) {
        write_temperature_header(temperature_);
        write_depth_header(depth_);
        state_header_written_ = true;
    }
    // The sum of the widths below plus CR LF, 77 characters. The same constant is reserved and
    // committed, so a column added or widened must be counted here as well.
    constexpr int temperature_line = 15 + 6 * 10 + 2;
    char* p = temperature_.reserve(temperature_line);
    p = format_whole(p, k, 15);
    // The state holds kelvin and the file shows degrees C: 277.15 is written as 4.00.
    p = format_decimal_fixed<2>(p, s.surface_temp - 273.15, 10);
    p = format_decimal_fixed<2>(p, s.mean_water_temp - 273.15, 10);
    p = format_decimal_fixed<2>(p, s.bottom_temp - 273.15, 10);
    p = format_decimal_fixed<2>(p, s.sediment_layer_temp - 273.15, 10);
    p = format_decimal_fixed<2>(p, s.mixed_layer_temp - 273.15, 10);
    p = format_decimal_fixed<2>(p, s.ice_surface_temp - 273.15, 10);
    end_line(p);
    temperature_.commit(temperature_line);

    constexpr int depth_line = 10 + 4 * 10 + 2;
    p = depth_.reserve(depth_line);
    p = format_whole(p, k, 10);
    p = format_decimal_fixed<2>(p, s.mixed_layer_depth, 10);
    p = format_decimal_fixed<2>(p, s.ice_thickness, 10);
    p = format_decimal_fixed<2>(p, s.snow_thickness, 10);
    p = format_decimal_fixed<2>(p, s.sediment_layer_depth, 10);
    end_line(p);
    depth_.commit(depth_line);
}

void ResultFiles::write_flux_line(long long step_index, double net_longwave,
                                  double sensible_heat_flux, double latent_heat_flux,
                                  double surface_heat_flux, double solar_in) {
    if (step_index % output_interval != 0) return;
    const long long k = step_index / output_interval + 1;
    // The flux file has its own flag, so its lines do not depend on whether or when the state
    // lines are written.
    if (!flux_header_written_) {
        write_flux_header(flux_);
        flux_header_written_ = true;
    }
    constexpr int flux_line = 15 + 5 * 18 + 2;
    char* p = flux_.reserve(flux_line);
    p = format_whole(p, k, 15);
    p = format_decimal_fixed<3>(p, net_longwave, 18);
    // The sensible and latent fluxes change sign on the way out, so 12.5 is written as -12.500;
    // the other three are written with the sign they are passed with.
    p = format_decimal_fixed<3>(p, -sensible_heat_flux, 18);
    p = format_decimal_fixed<3>(p, -latent_heat_flux, 18);
    p = format_decimal_fixed<3>(p, surface_heat_flux, 18);
    p = format_decimal_fixed<3>(p, solar_in, 18);
    end_line(p);
    flux_.commit(flux_line);
}

void ResultFiles::close() {
    temperature_.close();
    depth_.close();
    flux_.close();
}

bool is_result_file(const std::string& path, const std::string& folder) {
    struct stat file;
    // A path that cannot be looked up is no result file. Since stat follows links and the
    // comparison is by device and inode, another spelling, a symbolic link or a hard link of a
    // result file is recognised too.
    if (::stat(path.c_str(), &file) != 0) return false;
    for (const char* name :
         {"Temperature.txt", "Depth.txt", "Flux.txt", unfinished_run_mark_name}) {
        struct stat result;
        // A result file that does not exist is passed over, and the remaining names are still
        // tried.
        if (::stat(in_folder(folder, name).c_str(), &result) == 0 && result.st_dev == file.st_dev &&
            result.st_ino == file.st_ino) {
            return true;
        }
    }
    return false;
}

void close_run_files(ForcingFile& forcing, ResultFiles& results) {
    forcing.close();
    results.close();
}

}  // namespace quarn
