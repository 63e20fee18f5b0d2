// QSettings (INI format) for the observation files and the first record's date.
#include "frontend/core/ObservationSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cstdlib>

#include "frontend/core/RunCalendar.h"

namespace quarn {

// Checks in the same order as run_first_record(), so the text names the source that the run's date
// is taken from.
QString ObservationSettings::first_record_source() const {
    if (lake_yaml.ok) {
        const int m = lake_yaml.utc_offset_minutes;
        // The sign is written apart from the digits, which come from the absolute value: -210
        // gives "UTC-03:30". Dividing the signed number would lose the sign of an offset under an
        // hour, as -30 / 60 is 0.
        return QStringLiteral("From lake.yaml (time: start, UTC%1%2:%3)")
            .arg(m < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            .arg(std::abs(m) / 60, 2, 10, QLatin1Char('0'))
            .arg(std::abs(m) % 60, 2, 10, QLatin1Char('0'));
    }
    if (lake_yaml.present)
        return QStringLiteral("lake.yaml unreadable, from QuarnEnv.ini: ") + lake_yaml.problem;
    return first_record.isValid() ? QStringLiteral("From QuarnEnv.ini (no lake.yaml)")
                                  : QStringLiteral("No date: step numbers (no lake.yaml)");
}

QString observation_settings_path(const QString& par_file_path) {
    return QFileInfo(par_file_path).absoluteDir().filePath(QStringLiteral("QuarnEnv.ini"));
}

// Leaves lake_yaml at its default, as it is not kept in the ini file; the caller has to fill it
// in.
ObservationSettings read_observation_settings(const QString& ini_path) {
    ObservationSettings s;
    QSettings ini(ini_path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("observations"));
    s.temperature_file = ini.value(QStringLiteral("temperature")).toString();
    s.ice_file = ini.value(QStringLiteral("ice")).toString();
    s.ice_thickness_file = ini.value(QStringLiteral("ice_thickness")).toString();
    s.show_observations = ini.value(QStringLiteral("show"), true).toBool();
    ini.endGroup();
    // Read after endGroup(), because inside the group the key would become
    // "observations/dates/first_record".
    s.first_record = parse_user_date(ini.value(QStringLiteral("dates/first_record")).toString());
    return s;
}

bool write_observation_settings(const QString& ini_path, const ObservationSettings& s) {
    QSettings ini(ini_path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("observations"));
    ini.setValue(QStringLiteral("temperature"), s.temperature_file);
    ini.setValue(QStringLiteral("ice"), s.ice_file);
    ini.setValue(QStringLiteral("ice_thickness"), s.ice_thickness_file);
    ini.setValue(QStringLiteral("show"), s.show_observations);
    ini.endGroup();
    // An invalid date is written as empty text, which replaces a date saved earlier.
    ini.setValue(QStringLiteral("dates/first_record"),
                 s.first_record.isValid() ? user_date_text(s.first_record) : QString());
    // Forces the write now, so that the status below reflects its outcome.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

}  // namespace quarn
