// Composition and reading of the "par.inf" text.
#include "frontend/core/ParameterFileText.h"

#include <QFile>
#include <algorithm>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/NumberText.h"

namespace quarn {
namespace {

// Converts the parameter panel to the lines of "par.inf" and such lines back to values. For
// writing, collect_par_slots turns the number boxes into slots, and par_file_text prints those
// slots together with texts and flags taken straight from the same boxes, so both calls need the
// same ParameterBoxes. For reading, read_par_file_bytes loads the bytes, par_file_lines cuts them
// up and read_par_lines converts them until one fails. Both directions share ParSlots, where the
// step count is one higher than in the file and the bottom temperature is in kelvin.
QString number_line(double value) { return GeneralText(value, 15, 0); }

// The line after `line`.
constexpr ParLine next(ParLine line) { return static_cast<ParLine>(line_number(line) + 1); }

}  // namespace

ParSlots collect_par_slots(const ParameterBoxes& b) {
    ParSlots s{};
    // Each box with the label the user sees beside it, so a message names the box.
    const struct {
        ParLine line;
        const QString* box;
        const char* label;
    } numeric_boxes[] = {
        {ParLine::Steps, &b.steps, "Number of time steps"},
        {ParLine::Edit3, &b.edit3, "par.inf line 2"},
        {ParLine::Latitude, &b.latitude, "Latitude"},
        {ParLine::VaneHeight, &b.vane_height, "Vane height [m]"},
        {ParLine::TempHeight, &b.temp_height, "Temp. meas. height [m]"},
        {ParLine::Depth, &b.depth, "Depth [m]"},
        {ParLine::SedimentDepth, &b.sediment_depth, "Bot. sed. [m]"},
        {ParLine::Fetch, &b.fetch, "Fetch [m]"},
        {ParLine::AlbedoWater, &b.albedo_water, "Albedo water"},
        {ParLine::AlbedoIce, &b.albedo_ice, "Albedo ice"},
        {ParLine::AlbedoSnow, &b.albedo_snow, "Albedo snow"},
        {ParLine::StepMinutes, &b.step_minutes, "Time step [min]"},
        {ParLine::BottomTemp, &b.bottom_temp_c, "Initial bottom temp. [C]"},
        {ParLine::MlDepth, &b.ml_depth, "Initial ML depth [m]"},
        {ParLine::Edit12, &b.edit12, "par.inf line 17"},
        {ParLine::ShapeFactor, &b.shape_factor, "Initial shape factor"},
    };
    // Table order is the order of checking: when both Latitude and Depth are unreadable, the
    // message names Latitude. The exception leaves the caller no half-filled slots.
    for (const auto& nb : numeric_boxes) {
        try {
            slot(s, nb.line) = StrToFloat(*nb.box);
        } catch (const NumberTextError& e) {
            throw NumberTextError(
                QStringLiteral("%1: %2").arg(QString::fromLatin1(nb.label), e.message()));
        }
    }
    // Applied after the box has converted, so a default of 4 is held as 277.15; slot_box_text
    // takes the same offset off again.
    slot(s, ParLine::BottomTemp) += kKelvinOffset;
    // An index of -1 (typed text) is stored and later printed like the others.
    slot(s, ParLine::Transparency) = b.transparency_index;
    slot(s, ParLine::Profile) = b.profile_index;
    slot(s, ParLine::BottomSediments) = b.bottom_sediments ? 1.0 : 0.0;
    return s;
}

QByteArray par_file_text(const ParameterBoxes& b, const ParSlots& s) {
    QStringList lines;
    // The default of 10000 steps is written as 9999; read_par_lines adds the 1 back.
    lines << number_line(slot(s, ParLine::Steps) - 1);
    for (ParLine line = ParLine::Edit3; line <= ParLine::ShapeFactor; line = next(line))
        lines << number_line(slot(s, line));
    // From here a text gets its line number from its place in this sequence alone, so the order
    // must follow ParLine from 19 to 28.
    lines << (b.bottom_sediments ? QStringLiteral("1") : QStringLiteral("0"));
    lines << b.forcing_file;
    lines << QStringLiteral("2");
    lines << (b.show_flux ? QStringLiteral("1") : QStringLiteral("0"));
    // Unlike the other flags, the unset state is "2" and not "0".
    lines << (b.type_b ? QStringLiteral("1") : QStringLiteral("2"));
    lines << QString::number(b.julian_day);
    lines << (b.logo ? QStringLiteral("1") : QStringLiteral("0"));
    lines << b.ml_temp << b.ice_depth << b.ice_temp;
    QByteArray text;
    for (const QString& line : lines) text += line.toUtf8() + "\r\n";
    // Read back by par_file_lines, this text gives 30 entries: the 28 lines, this empty one and
    // the empty rest after the last line end. read_par_lines looks up lines by number and ignores
    // the last two.
    text += "\r\n";
    return text;
}

bool read_par_file_bytes(const QString& path, QByteArray& text, QString& error) {
    // Checked before the open, because opening a FIFO can block until something writes to it.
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
    // The returned bytes do not show whether the read failed, so the error state is asked. By now
    // text has been overwritten, and its content means nothing to a caller that gets false.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // A file of exactly kMaxParFileBytes bytes still passes.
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
        // CR LF is one line end. Without this step an empty line would follow each line of a file
        // written by par_file_text, and Latitude would be sought on the wrong line.
        if (c == QLatin1Char('\r') && i + 1 < all.size() && all[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    // Keeps a last line that has no line end; for an empty text this adds the first of the 28
    // empty lines.
    lines << all.mid(start);
    while (lines.size() < 28) lines << QString();
    return lines;
}

ParFileReading read_par_lines(const QStringList& lines) {
    ParFileReading r;
    // The line being converted, for the message when it fails.
    auto line_text = [&](ParLine line) {
        // Noted before the conversion, so when StrToFloat or StrToInt throws, error_line already
        // names the line at fault.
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
        // A failed conversion throws before the flag below is set, so stored tells a slot that was
        // read as 0 from one that was never reached.
        slot(r.values, line) = StrToFloat(line_text(line)) + (line == ParLine::Steps ? 1 : 0);
        r.stored[slot_index(line)] = true;
    };
    try {
        for (ParLine line = ParLine::Steps; line <= ParLine::BottomSediments; line = next(line))
            if (line != ParLine::Transparency && line != ParLine::Profile) store(line);
    } catch (const NumberTextError& e) {
        return stopped(ParReadStop::Numbers, e);
    }
    r.forcing_file = line_text(ParLine::ForcingFile);
    try {
        // Converted as a check and then dropped: any number passes, other text stops the reading.
        StrToFloat(line_text(ParLine::Line21));
        r.show_flux = StrToInt(line_text(ParLine::ShowFlux));
        store(ParLine::Transparency);
        store(ParLine::Profile);
    } catch (const NumberTextError& e) {
        return stopped(ParReadStop::AfterFileName, e);
    }
    // Taken before the Julian day is converted, because it still applies when that line fails.
    r.type_line = line_text(ParLine::ForcingType);
    try {
        // A whole number out of range is no failure: 0 becomes 1 and 400 becomes 365.
        r.julian_day = std::clamp(StrToInt(line_text(ParLine::JulianDay)), 1, 365);
    } catch (const NumberTextError& e) {
        return stopped(ParReadStop::JulianDay, e);
    }
    r.ml_temp = line_text(ParLine::MlTemp);
    r.ice_depth = line_text(ParLine::IceDepth);
    r.ice_temp = line_text(ParLine::IceTemp);
    r.logo = line_text(ParLine::Logo) == QLatin1String("1");
    // line_text left 25 here from the Logo line; a complete reading names no line.
    r.error_line = 0;
    return r;
}

QString slot_box_text(const ParSlots& values, ParLine line) {
    const double value = slot(values, line);
    return GeneralText(line == ParLine::BottomTemp ? value - kKelvinOffset : value, 15, 0);
}

}  // namespace quarn
