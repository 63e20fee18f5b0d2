// Readers of the observation files the user compares a run with. Each is a CSV file with a
// header line naming its columns (in any order, extra columns ignored); "Step s" compares with
// result line s.
#pragma once

#include <QList>
#include <QString>

namespace quarn {

struct TemperatureObservation {
    double step;
    double depth_m;
    double temp_c;
};

struct IceEventObservation {
    double step;
    bool ice_on;  // "ice_on" (true) or "ice_off" (false)
};

struct IceThicknessObservation {
    double step;
    double total_ice_cm;
};

struct Observations {
    QList<TemperatureObservation> temperature;
    QList<IceEventObservation> ice_events;
    QList<IceThicknessObservation> ice_thickness;
    bool empty() const {
        return temperature.isEmpty() && ice_events.isEmpty() && ice_thickness.isEmpty();
    }
};

// Each reader returns false with a message "file:line: what" on the first bad line; a file
// that cannot be opened or lacks a named column is reported the same way (line 1).
bool read_temperature_observations(const QString& path, QList<TemperatureObservation>& out,
                                   QString& error);
bool read_ice_event_observations(const QString& path, QList<IceEventObservation>& out,
                                 QString& error);
bool read_ice_thickness_observations(const QString& path, QList<IceThicknessObservation>& out,
                                     QString& error);

}  // namespace quarn
