// Composition and reading of the "par.inf" text.
#include "frontend/core/ParameterFileText.h"

#include <QFile>
#include <algorithm>

#include "frontend/core/InputFileGuard.h"
#include "frontend/core/NumberText.h"

namespace quarn {
namespace {

QString number_line(double value) { return GeneralText(value, 15, 0); }

// 0-based slot index of a file line 1..19.
constexpr int slot(int line) { return line - 1; }

}  // namespace

ParSlots collect_par_slots(const ParameterBoxes& b) {
    ParSlots s{};
    // Each box with the label the user sees beside it, so a message names the box.
    const struct {
        int line;
        const QString* text;
        const char* label;
    } numeric_boxes[] = {
        {1, &b.steps, "Number of time steps"},
        {2, &b.edit3, "par.inf line 2"},
        {3, &b.latitude, "Latitude"},
        {4, &b.vane_height, "Vane height [m]"},
        {5, &b.temp_height, "Temp. meas. height [m]"},
        {6, &b.depth, "Depth [m]"},
        {7, &b.sediment_depth, "Bot. sed. [m]"},
        {8, &b.fetch, "Fetch [m]"},
        {9, &b.albedo_water, "Albedo water"},
        {10, &b.albedo_ice, "Albedo ice"},
        {11, &b.albedo_snow, "Albedo snow"},
        {12, &b.step_minutes, "Time step [min]"},
        {15, &b.bottom_temp_c, "Initial bottom temp. [C]"},
        {16, &b.ml_depth, "Initial ML depth [m]"},
        {17, &b.edit12, "par.inf line 17"},
        {18, &b.shape_factor, "Initial shape factor"},
    };
    for (const auto& box : numeric_boxes) {
        try {
            s[slot(box.line)] = StrToFloat(*box.text);
        } catch (const NumberTextError& e) {
            throw NumberTextError(
                QStringLiteral("%1: %2").arg(QString::fromLatin1(box.label), e.message()));
        }
    }
    s[slot(15)] += kKelvinOffset;
    s[slot(13)] = b.transparency_index;
    s[slot(14)] = b.profile_index;
    s[slot(19)] = b.bottom_sediments ? 1.0 : 0.0;
    return s;
}

QByteArray par_file_text(const ParameterBoxes& b, const ParSlots& s) {
    QStringList lines;
    lines << number_line(s[slot(1)] - 1);
    for (int line = 2; line <= 18; ++line) lines << number_line(s[slot(line)]);
    lines << (b.bottom_sediments ? QStringLiteral("1") : QStringLiteral("0"));
    lines << b.forcing_file;
    lines << QStringLiteral("2");
    lines << (b.show_flux ? QStringLiteral("1") : QStringLiteral("0"));
    lines << (b.type_b ? QStringLiteral("1") : QStringLiteral("2"));
    lines << QString::number(b.julian_day);
    lines << (b.logo ? QStringLiteral("1") : QStringLiteral("0"));
    lines << b.ml_temp << b.ice_depth << b.ice_temp;
    QByteArray text;
    for (const QString& line : lines) text += line.toUtf8() + "\r\n";
    text += "\r\n";
    return text;
}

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
        if (c == QLatin1Char('\r') && i + 1 < all.size() && all[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    lines << all.mid(start);
    while (lines.size() < 28) lines << QString();
    return lines;
}

ParFileReading read_par_lines(const QStringList& lines) {
    ParFileReading r;
    // The line being converted, for the message when it fails.
    auto line_text = [&](int line) {
        r.error_line = line;
        return line <= lines.size() ? lines[line - 1] : QString();
    };
    // Reading stops at the first line that does not convert, with its message.
    auto stopped = [&](ParReadStop where, const NumberTextError& e) {
        r.stop = where;
        r.error = e.message();
        return r;
    };
    try {
        for (int line = 1; line <= 19; ++line) {
            if (line == 13 || line == 14) continue;
            r.values[slot(line)] = StrToFloat(line_text(line)) + (line == 1 ? 1 : 0);
            r.stored[slot(line)] = true;
        }
    } catch (const NumberTextError& e) {
        return stopped(ParReadStop::Numbers, e);
    }
    r.forcing_file = line_text(20);
    try {
        StrToFloat(line_text(21));
        r.show_flux = StrToInt(line_text(22));
        r.values[slot(13)] = StrToFloat(line_text(13));
        r.stored[slot(13)] = true;
        r.values[slot(14)] = StrToFloat(line_text(14));
        r.stored[slot(14)] = true;
    } catch (const NumberTextError& e) {
        return stopped(ParReadStop::AfterFileName, e);
    }
    r.type_line = line_text(23);
    try {
        r.julian_day = std::clamp(StrToInt(line_text(24)), 1, 365);
    } catch (const NumberTextError& e) {
        return stopped(ParReadStop::JulianDay, e);
    }
    r.ml_temp = line_text(26);
    r.ice_depth = line_text(27);
    r.ice_temp = line_text(28);
    r.logo = line_text(25) == QLatin1String("1");
    r.error_line = 0;
    return r;
}

QString slot_box_text(const ParSlots& values, int line) {
    const double value = values[slot(line)];
    return GeneralText(line == 15 ? value - kKelvinOffset : value, 15, 0);
}

}  // namespace quarn
