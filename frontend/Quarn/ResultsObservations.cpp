// DISPLAY's observations and dates: the observation files read and matched with the result
// rows, their markers on the summary charts and the skill read-out under them.
#include <QLabel>
#include <QTabWidget>
#include <cmath>
#include <cstdint>

#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/RunAndResults.h"
#include "frontend/charts/HeatMapChart.h"
#include "frontend/charts/LineChart.h"
#include "frontend/core/NumberText.h"
#include "frontend/core/ObservationLoading.h"
#include "frontend/core/ObservationSkill.h"
#include "frontend/widgets/Gauge.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

// Height of the skill read-out under the summary charts [pixels].
constexpr int summary_skill_height = 66;

// The number in a box, or 0 when it holds none.
double number_or_zero(const QString& text) {
    try {
        return quarn::StrToFloat(text);
    } catch (const quarn::NumberTextError&) {
        return 0.0;
    }
}

}  // namespace

void RunAndResults::setCalendarFrom(const quarn::ObservationSettings& settings) {
    calendar_ = {settings.run_first_record(), number_or_zero(parameters_.secondsText())};
    for (quarn::LineChart* chart : {Chart2, Chart3, Chart1}) {
        chart->setCalendar(calendar_);
        if (!calendar_.has_dates())
            chart->setAxisTitles(QStringLiteral("Time step number    "), chart->leftAxisTitle());
    }
}

void RunAndResults::applyCalendar() {
    setCalendarFrom(observation_source_ ? observation_source_() : quarn::ObservationSettings{});
    for (quarn::LineChart* chart : {Chart2, Chart3, Chart1}) chart->replot();
    heat_map_->setCalendar(calendar_);
    // The detail windows take the dates too (their next DRAW, or at once when drawn).
    emit observationsChanged();
}

QString RunAndResults::skillText() const { return matched_ ? skill_->text() : QString(); }

void RunAndResults::setObservationsShown(bool shown) {
    for (const auto& [chart, markers] :
         {std::pair{Chart2, temperature_markers_}, std::pair{Chart3, depth_markers_}}) {
        for (int s : {markers.mixed_layer, markers.bottom, markers.ice_on, markers.ice_off,
                      markers.ice_thickness})
            if (s >= 0) chart->setSeriesActive(s, shown);
        chart->replot();
    }
}

void RunAndResults::clearObservations() {
    const quarn::MatchedObservations none;
    quarn::show_observation_markers(Chart2, temperature_markers_, none, 0, -1);
    quarn::show_observation_markers(Chart3, depth_markers_, none, 0, -1);
    matched_.reset();
    skill_->clear();
    skill_->hide();
    for (QWidget* chart : {static_cast<QWidget*>(Chart2), static_cast<QWidget*>(Chart3),
                           static_cast<QWidget*>(Chart1), static_cast<QWidget*>(heat_map_)})
        chart->resize(chart->parentWidget()->size());
    Gauge2->move(Gauge2->x(), Chart2->height() - Gauge2->height() - 4);
}

void RunAndResults::showObservations(const quarn::ResultRows& temperature,
                                     const quarn::ResultRows& depth) {
    clearObservations();
    const quarn::ObservationSettings settings =
        observation_source_ ? observation_source_() : quarn::ObservationSettings{};
    const double step_seconds = number_or_zero(parameters_.secondsText());
    setCalendarFrom(settings);

    QStringList problems;
    // With dates, observation files may give dates in place of steps: each date goes to the
    // nearest result line on the run's calendar (the first record's clock and its offset).
    quarn::LineDates dates;
    const bool dated = calendar_.has_dates() && std::llround(step_seconds) > 0;
    if (dated) {
        dates.utc_offset_minutes = settings.run_utc_offset_minutes();
        dates.first_time = calendar_.first_record.toSecsSinceEpoch() -
                           static_cast<std::int64_t>(dates.utc_offset_minutes) * 60;
        dates.step = std::llround(step_seconds);
        dates.lines = temperature.row_count;
    }
    const quarn::ObservationSet observations =
        quarn::load_observations(settings, problems, dated ? &dates : nullptr);
    // A bad observation file is named; the run's own results are shown all the same.
    if (!problems.isEmpty()) quarn::dialogs().warning(this, problems.join(QLatin1Char('\n')));

    const quarn::RunForMatching run{&temperature, &depth, number_or_zero(parameters_.depthText()),
                                    step_seconds};
    {
        // The depth-time chart: the whole run, with the observed temperatures on it.
        auto columns = std::make_shared<const quarn::ModelColumns>(quarn::model_columns(run));
        heat_columns_ = columns;
        heat_observed_ = observations.temperature.rows;
        heat_map_->setCalendar(calendar_);
        heat_map_->draw(*columns, 1, columns->lines(), heat_observed_);
    }
    if (!quarn::observations_empty(observations)) {
        auto matched = std::make_shared<quarn::MatchedObservations>(
            quarn::match_run_observations(observations, run));
        matched_ = matched;
        const double first = temperature.row_count > 0 ? temperature.value(0, 0) : 0.0;
        const double last =
            temperature.row_count > 0 ? temperature.value(temperature.row_count - 1, 0) : -1.0;
        quarn::show_observation_markers(Chart2, temperature_markers_, *matched, first, last);
        quarn::show_observation_markers(Chart3, depth_markers_, *matched, first, last);
        // The groups side by side, wrapped, so the whole read-out fits under the chart.
        skill_->setText(quarn::skill_text(quarn::skill_over(*matched, first, last))
                            .replace(QLatin1Char('\n'), QStringLiteral("   |   ")));
        skill_->setAccessibleName(skill_->text());
        // The read-out takes the foot of the chart page; the charts give it room.
        const QSize page = Chart2->parentWidget()->size();
        for (QWidget* chart : {static_cast<QWidget*>(Chart2), static_cast<QWidget*>(Chart3),
                               static_cast<QWidget*>(Chart1), static_cast<QWidget*>(heat_map_)})
            chart->resize(page.width(), page.height() - summary_skill_height);
        skill_->setGeometry(0, page.height() - summary_skill_height, page.width(),
                            summary_skill_height);
        skill_->show();
        Gauge2->move(Gauge2->x(), Chart2->height() - Gauge2->height() - 4);
        setObservationsShown(settings.show_observations);
    }
    emit observationsChanged();
}
