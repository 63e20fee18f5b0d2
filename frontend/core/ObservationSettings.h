// The observation files and the date of the first record the user chose, kept in
// "QuarnEnv.ini" beside "par.inf" so that "par.inf" keeps its 28 lines.
#pragma once

#include <QDateTime>
#include <QString>

namespace quarn {

struct ObservationSettings {
    QString temperature_file;    // CSV step,depth_m,temp_C; empty: none
    QString ice_file;            // CSV step,event (ice_on / ice_off); empty: none
    QString ice_thickness_file;  // CSV step,total_ice_cm; empty: none
    QDateTime first_record;      // date and time of the first record (UTC); invalid: none
    bool show_observations = true;

    bool has_any_file() const {
        return !temperature_file.isEmpty() || !ice_file.isEmpty() || !ice_thickness_file.isEmpty();
    }
};

// "QuarnEnv.ini" in the folder of the parameter file named by par_file_path.
QString observation_settings_path(const QString& par_file_path);

// Reads the settings; missing keys (or a missing file) give the defaults.
ObservationSettings read_observation_settings(const QString& ini_path);
// Writes the settings; false when the file cannot be written.
bool write_observation_settings(const QString& ini_path, const ObservationSettings& settings);

}  // namespace quarn
