// Composition and reading of the "par.inf" text.
#include "frontend/core/ParameterFileText.h"

#include <QFile>
#include <algorithm>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/NumberText.h"
#include "model/formats/parameter_set.h"

namespace quarn {
namespace {

// Uses the same GeneralText settings as slot_box_text(), so a number has the same form in the file
// and in its box.
QString number_line(double value) { return GeneralText(value, 15, 0); }

// The line after `line`.
constexpr ParLine next(ParLine line) { return static_cast<ParLine>(line_number(line) + 1); }

}  // namespace

// Gives the values in the file's units, except that the step count stays as typed. Throws
// NumberTextError at the first box of the table that does not convert, and then no slots are
// returned.
ParSlots collect_par_slots(const ParameterBoxes& b) {
    ParSlots s{};
    // Each box with its line, whose label (the one the user sees beside the box) leads a
    // message.
    const struct {
        ParLine line;
        const QString* box;
    } numeric_boxes[] = {
        {ParLine::step_count, &b.steps},
        {ParLine::line_2, &b.edit3},
        {ParLine::latitude, &b.latitude},
        {ParLine::wind_height, &b.vane_height},
        {ParLine::temperature_height, &b.temp_height},
        {ParLine::lake_depth, &b.depth},
        {ParLine::sediment_depth, &b.sediment_depth},
        {ParLine::fetch, &b.fetch},
        {ParLine::water_albedo, &b.albedo_water},
        {ParLine::ice_albedo, &b.albedo_ice},
        {ParLine::snow_albedo, &b.albedo_snow},
        {ParLine::time_step_minutes, &b.step_minutes},
        {ParLine::initial_bottom_temp_k, &b.bottom_temp_c},
        {ParLine::initial_ml_depth, &b.ml_depth},
        {ParLine::line_17, &b.edit12},
        {ParLine::initial_shape_factor, &b.shape_factor},
    };
    for (const auto& nb : numeric_boxes) {
        try {
            slot(s, nb.line) = StrToFloat(*nb.box);
        } catch (const NumberTextError& e) {
            throw NumberTextError(QStringLiteral("%1: %2").arg(
                QString::fromLatin1(parameter_info(nb.line).label), e.message()));
        }
    }
    // Has to follow the loop, which stores the box's degrees C: 4 becomes 277.15 K.
    // slot_box_text() takes the offset off again.
    slot(s, ParLine::initial_bottom_temp_k) += kKelvinOffset;
    slot(s, ParLine::transparency) = b.transparency_index;
    slot(s, ParLine::initial_profile) = b.profile_index;
    slot(s, ParLine::sediments) = b.bottom_sediments ? 1.0 : 0.0;
    return s;
}

// The file has no keys, so a value is known by its line alone and the order of these appends is
// the format. The slots must come from collect_par_slots() on the same boxes, because some lines
// are taken from one and some from the other.
QByteArray par_file_text(const ParameterBoxes& b, const ParSlots& s) {
    QStringList lines;
    // The file holds one less than the box: 1001 steps are written as 1000, and read_par_lines()
    // adds the 1 back.
    lines << number_line(slot(s, ParLine::step_count) - 1);
    // Stepping with next() relies on the ParLine values being consecutive. The transparency and
    // profile indices fall in this range too.
    for (ParLine line = ParLine::line_2; line <= ParLine::initial_shape_factor; line = next(line))
        lines << number_line(slot(s, line));
    lines << (b.bottom_sediments ? QStringLiteral("1") : QStringLiteral("0"));
    lines << b.forcing_file;
    lines << QStringLiteral("2");
    lines << (b.show_flux ? QStringLiteral("1") : QStringLiteral("0"));
    lines << (b.type_b ? QStringLiteral("1") : QStringLiteral("2"));
    lines << QString::number(b.julian_day);
    lines << (b.logo ? QStringLiteral("1") : QStringLiteral("0"));
    // These three go out as typed, without a conversion, so text that is no number reaches the
    // file unchanged.
    lines << b.ml_temp << b.ice_depth << b.ice_temp;
    QByteArray text;
    for (const QString& line : lines) text += line.toUtf8() + "\r\n";
    text += "\r\n";
    return text;
}

// On false the text may already hold part of the file or too much of it, so use it only after
// true.
bool read_par_file_bytes(const QString& path, QByteArray& text, QString& error) {
    if (const auto refusal = refuse_input_file(path, kMaxParFileBytes)) {
        error = refusal->message;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // One byte more than the limit tells a file that grew since the check.
    text = file.read(kMaxParFileBytes + 1);
    // An empty result from read() can mean an empty file or a failure; only error() tells which.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (text.size() > kMaxParFileBytes) {
        error = QStringLiteral("%1: the file holds more than the %2 bytes this reader can hold")
                    .arg(path)
                    .arg(kMaxParFileBytes);
        return false;
    }
    return true;
}

QStringList par_file_lines(const QByteArray& text) {
    // A file saved by an editor may start with a byte-order mark and may end its lines with
    // a bare CR; the model program reads both, so the front end does too.
    QByteArray bytes = text;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringList lines;
    const QString all = QString::fromUtf8(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << all.mid(start, i - start);
        // A CR followed by LF counts as one line ending. Taken as two, it would put an empty line
        // after each real one and shift the numbers by which the lines are found.
        if (c == QLatin1Char('\r') && i + 1 < all.size() && all[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    // The rest after the last line ending is a line as well, even when empty. Short files are then
    // filled up to 28 lines, while longer ones are not cut.
    lines << all.mid(start);
    while (lines.size() < 28) lines << QString();
    return lines;
}

// What was converted before a stop stays in the result, and its stop value tells how far the
// reading came.
ParFileReading read_par_lines(const QStringList& lines) {
    ParFileReading r;
    // The line being converted, for the message when it fails.
    auto line_text = [&](ParLine line) {
        // Noted before the conversion starts, so that a throw leaves the number of the failing
        // line here.
        r.error_line = line_number(line);
        return r.error_line <= lines.size() ? lines[r.error_line - 1] : QString();
    };
    // Reading stops at the first line that does not convert, with its message.
    auto stopped = [&](ParReadStop where, const NumberTextError& e) {
        r.stop = where;
        r.error = e.message();
        return r;
    };
    // A number line into its slot (the Steps slot holds line 1 plus 1).
    auto store = [&](ParLine line) {
        slot(r.values, line) = StrToFloat(line_text(line)) + (line == ParLine::step_count ? 1 : 0);
        // Reached only when the conversion succeeded; a line that throws keeps its slot unmarked.
        r.stored[slot_index(line)] = true;
    };
    try {
        // The two index lines are left for the second block, after the forcing file's name. A bad
        // index therefore stops with AfterFileName, when the other numbers and the name are
        // already stored.
        for (ParLine line = ParLine::step_count; line <= ParLine::sediments; line = next(line))
            if (line != ParLine::transparency && line != ParLine::initial_profile) store(line);
    } catch (const NumberTextError& e) {
        return stopped(ParReadStop::Numbers, e);
    }
    r.forcing_file = line_text(ParLine::forcing_file);
    try {
        // The number itself is dropped; the line only has to convert.
        StrToFloat(line_text(ParLine::pause_switch));
        r.show_flux = StrToInt(line_text(ParLine::show_fluxes));
        store(ParLine::transparency);
        store(ParLine::initial_profile);
    } catch (const NumberTextError& e) {
        return stopped(ParReadStop::AfterFileName, e);
    }
    r.type_line = line_text(ParLine::forcing_type);
    try {
        // A number outside the year is pulled to the nearest end, so 0 gives 1 and 366 gives 365;
        // only text that does not convert stops the reading.
        r.julian_day = std::clamp(StrToInt(line_text(ParLine::first_julian_day)), 1, 365);
    } catch (const NumberTextError& e) {
        return stopped(ParReadStop::JulianDay, e);
    }
    r.ml_temp = line_text(ParLine::initial_ml_temp_c);
    r.ice_depth = line_text(ParLine::initial_ice_thickness);
    r.ice_temp = line_text(ParLine::initial_ice_temp_c);
    // The match is exact: "1" with a space beside it counts as off.
    r.logo = line_text(ParLine::logo) == QLatin1String("1");
    // line_text() has left the number of the last line it fetched here, so it is reset to show
    // that no line failed.
    r.error_line = 0;
    return r;
}

// The kelvin slot is shown in degrees C, 277.15 as 4. The step count needs no change, as its slot
// already holds the number for the box.
QString slot_box_text(const ParSlots& values, ParLine line) {
    const double value = slot(values, line);
    return GeneralText(line == ParLine::initial_bottom_temp_k ? value - kKelvinOffset : value, 15,
                       0);
}

}  // namespace quarn
