// Marker series of observations on a line chart.
#include "frontend/charts/ObservationMarkers.h"

#include <algorithm>

#include "frontend/charts/LineChart.h"

namespace quarn {
namespace {

// Creates the observation marker series of a chart and fills them from matched observations. The
// indices returned by add_observation_markers are handed back to show_observation_markers, which
// skips a series whose index is -1, so one fill routine serves both chart kinds. Point series have
// their old points cleared and the values inside the step range, bounds included, appended in one
// call, while ice dates go to event series as bare step positions.
void put_points(LineChart* chart, int series, const QList<MatchedValue>& values, double lower,
                double upper) {
    chart->clearPoints(series);
    QList<double> x;
    QList<double> y;
    for (const MatchedValue& v : values) {
        if (v.step < lower || v.step > upper) continue;
        x.append(v.step);
        y.append(v.observed);
    }
    chart->appendPoints(series, x, y);
}

}  // namespace

ObservationMarkerSeries add_observation_markers(LineChart* chart, ObservationView view) {
    ObservationMarkerSeries s;
    if (view == ObservationView::Temperature) {
        s.mixed_layer =
            chart->addMarkerSeries(QStringLiteral("Obs. mixed layer"), QColor(0xD0, 0x00, 0x00));
        s.bottom = chart->addMarkerSeries(QStringLiteral("Obs. bottom"), QColor(0x80, 0x40, 0x00));
    } else if (view == ObservationView::Depth) {
        s.ice_on = chart->addEventSeries(QStringLiteral("Obs. ice on"), QColor(0x00, 0x60, 0xFF));
        s.ice_off = chart->addEventSeries(QStringLiteral("Obs. ice off"), QColor(0x00, 0xA0, 0xA0));
        s.ice_thickness =
            chart->addMarkerSeries(QStringLiteral("Obs. ice"), QColor(0xC0, 0x00, 0xC0));
    }
    return s;
}

void show_observation_markers(LineChart* chart, const ObservationMarkerSeries& s,
                              const MatchedObservations& matched, double lower, double upper) {
    if (s.mixed_layer >= 0) {
        QList<MatchedValue> mixed = matched.group(SkillGroup::Surface);
        mixed.append(matched.group(SkillGroup::MixedLayer));
        // The list holds the surface values followed by the mixed-layer values, so it is not in
        // step order. Sorting turns the two groups into one series that runs by step; values with
        // equal steps come in no fixed order.
        std::sort(mixed.begin(), mixed.end(),
                  [](const MatchedValue& a, const MatchedValue& b) { return a.step < b.step; });
        put_points(chart, s.mixed_layer, mixed, lower, upper);
    }
    if (s.bottom >= 0) put_points(chart, s.bottom, matched.group(SkillGroup::Bottom), lower, upper);
    if (s.ice_thickness >= 0)
        put_points(chart, s.ice_thickness, matched.group(SkillGroup::IceThickness), lower, upper);
    QList<double> on;
    QList<double> off;
    for (const IceDateMatch& m : matched.ice_dates) {
        if (m.observed_step < lower || m.observed_step > upper) continue;
        (m.ice_on ? on : off).append(m.observed_step);
    }
    // The steps are set even when the list is empty, so that ice dates of an earlier range do not
    // stay on the chart.
    if (s.ice_on >= 0) chart->setEventSteps(s.ice_on, on);
    if (s.ice_off >= 0) chart->setEventSteps(s.ice_off, off);
}

}  // namespace quarn
