// Reading the observation files through the observation library.
#include "frontend/core/ObservationLoading.h"

#include "model/input_error.h"

namespace quarn {
namespace {

// Runs one reader; its error becomes a problem line and the part stays empty.
template <class Part, class Reader>
void read_part(const QString& path, Part& part, Reader reader, QStringList& problems) {
    if (path.isEmpty()) return;
    try {
        part = reader(path.toStdString());
    } catch (const InputError& e) {
        problems.append(QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        problems.append(QStringLiteral("%1: %2").arg(path, QString::fromStdString(e.what())));
    }
}

}  // namespace

ObservationSet load_observations(const ObservationSettings& settings, QStringList& problems) {
    ObservationSet set;
    read_part(settings.temperature_file, set.temperature, read_temperature_observations, problems);
    read_part(settings.ice_file, set.ice, read_ice_events, problems);
    read_part(settings.ice_thickness_file, set.ice_thickness, read_ice_thickness_observations,
              problems);
    return set;
}

bool observations_empty(const ObservationSet& o) {
    return o.temperature.rows.empty() && o.ice.events.empty() && o.ice_thickness.rows.empty();
}

}  // namespace quarn
