// The observation files and the date of the first record the user chose, kept in
// "QuarnEnv.ini" beside "par.inf" so that "par.inf" keeps its 28 lines.
#pragma once

#include <QDateTime>
#include <QString>

#include "frontend/core/LakeYamlCalendar.h"

namespace quarn {

struct ObservationSettings {
    QString temperature_file;    // CSV step,depth_m,temp_C; empty: none
    QString ice_file;            // CSV step,event (ice_on / ice_off); empty: none
    QString ice_thickness_file;  // CSV step,total_ice_cm; empty: none
    QDateTime first_record;      // date and time of the first record (UTC); invalid: none
    bool show_observations = true;
    // The lake.yaml beside par.inf (not kept in the ini file): when read, its start is the
    // first record's date in place of first_record.
    LakeYamlStart lake_yaml;

    // The date of the first record the run takes: lake.yaml's, else the settings'.
    QDateTime run_first_record() const {
        return lake_yaml.ok ? lake_yaml.first_record : first_record;
    }
    // The UTC offset of that date's clock [minutes]: lake.yaml's, else 0 (dates kept as UTC).
    int run_utc_offset_minutes() const { return lake_yaml.ok ? lake_yaml.utc_offset_minutes : 0; }
    // Where the date comes from, for the window.
    QString first_record_source() const;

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
