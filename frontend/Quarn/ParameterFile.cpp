// writepar, readpar, the initial-state switch, the minutes/seconds exchange and the day
// counter of the parameter panel.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <optional>
#include <utility>

#include "frontend/Quarn/ForcingTab.h"
#include "frontend/Quarn/ParameterPanel.h"
#include "frontend/Quarn/ResultViewer.h"
#include "frontend/Quarn/TextSpinBox.h"
#include "frontend/core/NumberText.h"
#include "frontend/core/ParameterFileText.h"
#include "frontend/core/StepBoxes.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

// Item index of a drop-down with typing: -1 when its text matches no item.
int item_index(const QComboBox* box) {
    // Matches the text instead of asking currentIndex(), which can lag behind typing: in ComboBox2
    // "Other" gives 1, while "other" or a half-typed "Oth" gives -1.
    return box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Changes a box's text only when it differs, so its change event fires only then.
void put_text(QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
}

// Selects the item whose index is nearest to a line's value (half-way to the even one); a
// value beyond the items selects none.
void select_item(QComboBox* box, double value) {
    // A value far outside the items (1E300, say) has no whole number to round to.
    const bool near_items = value > -1.0 && value < box->count();
    // With three items 0.5 gives 0, 1.5 gives 2 and -0.4 gives 0. A NaN fails both comparisons and
    // so selects none.
    const long long index = near_items ? quarn::round_half_even(value) : -1;
    // Checked again because rounding can leave the items: with three of them 2.7 passes the first
    // test but becomes 3.
    box->setCurrentIndex(index >= 0 && index < box->count() ? int(index) : -1);
}

}  // namespace

// Takes the texts as they stand, without converting them; a drop-down whose text matches no item
// gives index -1. The forcing tab adds its own fields last, among them the two heights that
// applyParLine() passes on.
quarn::ParameterBoxes ParameterPanel::boxes() const {
    quarn::ParameterBoxes b;
    b.steps = Edit2->text();
    b.edit3 = Edit3->text();
    b.latitude = Edit1->text();
    b.depth = SpinEdit2->text();
    b.sediment_depth = SpinEdit4->text();
    b.fetch = SpinEdit3->text();
    b.albedo_water = Edit8->text();
    b.albedo_ice = Edit10->text();
    b.albedo_snow = Edit9->text();
    b.step_minutes = Edit16->text();
    b.transparency_index = item_index(ComboBox1);
    b.profile_index = item_index(ComboBox2);
    b.bottom_temp_c = Edit6->text();
    b.ml_depth = Edit11->text();
    b.edit12 = Edit12->text();
    b.shape_factor = Edit13->text();
    b.bottom_sediments = CheckBox2->isChecked();
    b.show_flux = CheckBox1->isChecked();
    b.logo = viewer_.logoTicked();
    b.ml_temp = Edit20->text();
    b.ice_depth = Edit22->text();
    b.ice_temp = Edit23->text();
    forcing_.putBoxes(b);
    return b;
}

// The conversion throws before the assignment, so a text that is no number leaves ParValues as a
// whole unchanged. The user has then already seen the message, and callers only need to stop.
bool ParameterPanel::collectParValues() {
    const quarn::ParameterBoxes b = boxes();
    try {
        ParValues = quarn::collect_par_slots(b);
    } catch (const quarn::NumberTextError& e) {
        quarn::dialogs().message(this, e.message());
        return false;
    }
    return true;
}

// Runs the same conversion, with its message, purely as a test: the old values are put back
// because a successful collectParValues() would otherwise replace ParValues.
bool ParameterPanel::checkParameterBoxes() {
    const quarn::ParSlots saved = ParValues;
    const bool ok = collectParValues();
    ParValues = saved;
    return ok;
}

// Converts before the file is opened, so a box with a bad number leaves the old file untouched.
// ParValues, by contrast, already holds the new values when the writing itself fails.
bool ParameterPanel::SpeedButton1Click() {
    if (!collectParValues()) return false;
    quarn::ParameterBoxes b = boxes();
    // The switch is taken from the converted slot, so the text written agrees with ParValues.
    b.bottom_sediments = quarn::slot(ParValues, quarn::ParLine::sediments) != 0.0;
    // Written beside the old file and renamed over it, so a failure never leaves a
    // truncated parameter file.
    QSaveFile file(ParFileName);
    // The steps stop at the first failure. Unless commit() succeeds, QSaveFile does not replace
    // the old file.
    if (!file.open(QIODevice::WriteOnly) || file.write(quarn::par_file_text(b, ParValues)) < 0 ||
        !file.commit()) {
        quarn::dialogs().warning(
            this, QStringLiteral("Cannot write %1: %2").arg(ParFileName, file.errorString()));
        return false;
    }
    return true;
}

// The conversion message, then where the text stands in the file.
void ParameterPanel::showParLineError(const QString& message, int line) {
    quarn::dialogs().message(
        this, message + QStringLiteral("\n(%1, line %2)").arg(ParFileName).arg(line));
}

// A missing file is first written from the boxes and then read back like any other. Reading can
// stop at three places, and what came before stays: after Numbers only ParValues has changed,
// after AfterFileName the forcing file is shown too, after JulianDay the number boxes are also
// filled, but not the initial mixed-layer and ice texts, the logo tick or the drop-downs.
bool ParameterPanel::SpeedButton2Click() {
    if (!QFile::exists(ParFileName) && !SpeedButton1Click()) return false;
    QByteArray text;
    QString error;
    if (!quarn::read_par_file_bytes(ParFileName, text, error)) {
        quarn::dialogs().warning(this, error);
        return false;
    }
    const quarn::ParFileReading r = quarn::read_par_lines(quarn::par_file_lines(text));
    // Every line converted so far keeps its value, also when a later line stops readpar.
    for (std::size_t i = 0; i < ParValues.size(); ++i)
        if (r.stored[i]) ParValues[i] = r.values[i];
    if (r.stop == quarn::ParReadStop::Numbers) {
        showParLineError(r.error, r.error_line);
        return false;
    }
    forcing_.showForcingFile(r.forcing_file);
    Label38->setText(quarn::file_name_part(r.forcing_file));
    if (r.stop == quarn::ParReadStop::AfterFileName) {
        showParLineError(r.error, r.error_line);
        return false;
    }

    // The boxes in file order; a box changes only when its text differs.
    using quarn::ParLine;
    auto text_of = [&r](ParLine line) { return quarn::slot_box_text(r.values, line); };
    const std::pair<ParLine, QLineEdit*> first_boxes[] = {
        {ParLine::step_count, Edit2}, {ParLine::line_2, Edit3}, {ParLine::latitude, Edit1}};
    for (const auto& [line, box] : first_boxes) put_text(box, text_of(line));
    forcing_.showHeights(text_of(ParLine::wind_height), text_of(ParLine::temperature_height));
    SpinEdit2->setText(text_of(ParLine::lake_depth));
    SpinEdit4->setText(text_of(ParLine::sediment_depth));
    SpinEdit3->setText(text_of(ParLine::fetch));
    const std::pair<ParLine, QLineEdit*> later_boxes[] = {{ParLine::water_albedo, Edit8},
                                                          {ParLine::ice_albedo, Edit10},
                                                          {ParLine::snow_albedo, Edit9},
                                                          {ParLine::time_step_minutes, Edit16},
                                                          {ParLine::initial_bottom_temp_k, Edit6},
                                                          {ParLine::initial_ml_depth, Edit11},
                                                          {ParLine::line_17, Edit12},
                                                          {ParLine::initial_shape_factor, Edit13}};
    // A new text in Edit16 runs Edit16Change(), which fills the seconds box Edit19 and refreshes
    // the day counter; Edit19 is therefore not in the list.
    for (const auto& [line, box] : later_boxes) put_text(box, text_of(line));

    if (r.show_flux == 1) CheckBox1->setChecked(true);
    if (quarn::slot(r.values, ParLine::sediments) == 0.0) CheckBox2->setChecked(false);
    forcing_.applyTypeLine(r.type_line);
    if (r.stop == quarn::ParReadStop::JulianDay) {
        showParLineError(r.error, r.error_line);
        return false;
    }
    forcing_.showJulianDay(r.julian_day);
    put_text(Edit20, r.ml_temp);
    put_text(Edit22, r.ice_depth);
    put_text(Edit23, r.ice_temp);
    viewer_.setLogoTicked(r.logo);

    forcing_.Button5Click();
    select_item(ComboBox1, quarn::slot(r.values, ParLine::transparency));
    select_item(ComboBox2, quarn::slot(r.values, ParLine::initial_profile));
    // Selecting a profile runs Button2Click() only if the drop-down's text changes, so it is
    // called here for the case where the same profile was already shown. It also saves, so a
    // complete reading ends by writing the boxes back to the file.
    Button2Click();
    return true;
}

// Item 0 greys and disables the six initial-state boxes, item 1 makes them black and editable. A
// text that matches neither, as while typing, leaves them as they are. The parameter file is saved
// in each case, so every edit of the drop-down's text leads to a save.
void ParameterPanel::Button2Click() {
    const int index = item_index(ComboBox2);
    if (index == 0 || index == 1) {
        const bool other = index == 1;
        for (QLineEdit* box : {Edit6, Edit11, Edit13, Edit20, Edit22, Edit23}) {
            box->setStyleSheet(other ? QStringLiteral("color: black;")
                                     : QStringLiteral("color: rgb(199, 199, 199);"));
            box->setEnabled(other);
        }
        // The text can match item 0 while currentIndex() still gives another item; profileIndex()
        // reads the latter.
        if (!other) ComboBox2->setCurrentIndex(0);
    }
    SpeedButton1Click();
}

// Writing Edit19 fires Edit19Change(), which converts back and writes Edit16 in turn. The exchange
// ends once a converted text equals what the box already holds, because put_text() then changes
// nothing; a plain setText() that reformatted the text would lose this check. When there is no
// converted text the other box stays, and after an error the day counter does too.
void ParameterPanel::Edit16Change() {
    try {
        if (const auto seconds = quarn::seconds_text_from_minutes(Edit16->text()))
            put_text(Edit19, *seconds);
    } catch (const quarn::NumberTextError& e) {
        quarn::dialogs().message(this, e.message());
        return;
    }
    Edit20Change();
}

void ParameterPanel::Edit19Change() {
    try {
        if (const auto minutes = quarn::minutes_text_from_seconds(Edit19->text()))
            put_text(Edit16, *minutes);
    } catch (const quarn::NumberTextError& e) {
        quarn::dialogs().message(this, e.message());
        return;
    }
    Edit20Change();
}

// Called by the minutes and seconds handlers to refresh the day counter; the box Edit20 plays no
// part in it.
void ParameterPanel::Edit20Change() { Edit2Change(); }

// Recomputes from all three texts at each change and on a click on the counter. With a value
// missing or not a number, the message appears and DAYC keeps its last text.
void ParameterPanel::Edit2Change() {
    try {
        const auto days = quarn::day_counter_text(Edit2->text(), Edit16->text(), Edit19->text());
        if (!days) {
            quarn::dialogs().message(this, QStringLiteral("Not all the values are given!"));
            return;
        }
        DAYC->setText(*days);
    } catch (const quarn::NumberTextError& e) {
        quarn::dialogs().message(this, e.message());
    }
}

void ParameterPanel::N1Click() {
    quarn::dialogs().message(
        this, QStringLiteral("This is the Number of forecast days, estimated from the time step "));
}

// Puts one parameter's text into its box. Neither ParValues nor the file is updated here; that
// takes a later SpeedButton1Click(), which also reports a text that does not convert.
void ParameterPanel::applyParLine(quarn::ParLine line, const QString& text) {
    using quarn::ParLine;
    // showHeights() takes both heights at once, so changing one needs the present text of the
    // other.
    const quarn::ParameterBoxes now = boxes();
    // The two lines that hold numbers for a choice read by the front end's number rules; a
    // text that is no number changes nothing.
    const std::optional<double> number = quarn::text_to_float(text);
    switch (line) {
        case ParLine::latitude:
            Edit1->setText(text);
            break;
        case ParLine::wind_height:
            forcing_.showHeights(text, now.temp_height);
            break;
        case ParLine::temperature_height:
            forcing_.showHeights(now.vane_height, text);
            break;
        case ParLine::lake_depth:
            SpinEdit2->setText(text);
            break;
        case ParLine::sediment_depth:
            SpinEdit4->setText(text);
            break;
        case ParLine::fetch:
            SpinEdit3->setText(text);
            break;
        case ParLine::water_albedo:
            Edit8->setText(text);
            break;
        case ParLine::ice_albedo:
            Edit10->setText(text);
            break;
        case ParLine::snow_albedo:
            Edit9->setText(text);
            break;
        case ParLine::transparency:
            // The number is the item index counted from 0: "1" selects "transparent", and "7"
            // clears the selection.
            if (number) select_item(ComboBox1, *number);
            break;
        case ParLine::sediments:
            if (number) CheckBox2->setChecked(*number != 0.0);
            break;
        case ParLine::forcing_file:
            forcing_.showForcingFile(text);
            break;
        // Lines without a case, step_count and time_step_minutes among them, are ignored without a
        // message.
        default:
            break;
    }
}
