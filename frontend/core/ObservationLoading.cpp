// Reading the observation files through the observation library.
#include "frontend/core/ObservationLoading.h"

#include "model/support/input_error.h"

namespace quarn {
namespace {

// Runs one reader; its error becomes a problem line and the part stays empty.
template <class Part, class Reader>
void read_part(const QString& path, Part& part, Reader reader, QStringList& problems) {
    // An empty path means that no file was chosen: the part keeps its default, empty value and no
    // problem is reported.
    if (path.isEmpty()) return;
    try {
        // The part is assigned only once the reader has returned, so a throw halfway through a
        // file leaves no partial rows behind.
        part = reader(path.toStdString());
    } catch (const InputError& e) {
        problems.append(QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        // An exception of another type gets the path put in front, since its own text need not
        // name the file.
        problems.append(QStringLiteral("%1: %2").arg(path, QString::fromStdString(e.what())));
    }
}

}  // namespace

// The three files are read independently: one that fails adds its line to the problems and the
// next is still read.
ObservationSet load_observations(const ObservationSettings& settings, QStringList& problems,
                                 const LineDates* dates) {
    ObservationSet set;
    if (dates) {
        const LineDates d = *dates;
        read_part(
            settings.temperature_file, set.temperature,
            [d](const std::string& p) { return read_temperature_observations(p, d); }, problems);
        read_part(
            settings.ice_file, set.ice, [d](const std::string& p) { return read_ice_events(p, d); },
            problems);
        read_part(
            settings.ice_thickness_file, set.ice_thickness,
            [d](const std::string& p) { return read_ice_thickness_observations(p, d); }, problems);
        return set;
    }
    // The step readers by name: the dated readers overload them.
    read_part(
        settings.temperature_file, set.temperature,
        static_cast<TemperatureObservations (*)(const std::string&)>(read_temperature_observations),
        problems);
    // The cast picks the one-argument overload; from the overloaded name alone the compiler could
    // not deduce the Reader type.
    read_part(settings.ice_file, set.ice,
              static_cast<IceEvents (*)(const std::string&)>(read_ice_events), problems);
    read_part(settings.ice_thickness_file, set.ice_thickness,
              static_cast<IceThicknessObservations (*)(const std::string&)>(
                  read_ice_thickness_observations),
              problems);
    return set;
}

// Also true when files were named but failed to load, so only the problems list tells the two
// cases apart.
bool observations_empty(const ObservationSet& o) {
    return o.temperature.rows.empty() && o.ice.events.empty() && o.ice_thickness.rows.empty();
}

}  // namespace quarn
