// The text of "par.inf" as the front end writes and reads it: 28 lines, each taken from one
// box of the parameter panel, CR LF line ends and one final empty line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <optional>

#include "model/formats/parameter_line.h"

namespace quarn {

// The 28 lines of the file by the model's names (parameter_table()); the value is the 1-based
// line number. The front end keeps lines step_count .. sediments as numbers (ParSlots): the
// steps as shown (line 1 plus 1), transparency and initial_profile as the item indices of
// ComboBox1 and ComboBox2, the bottom temperature in kelvin.
using ParLine = ParameterLine;

// The numbers of lines step_count .. sediments, kept in ParValues: one slot per line.
constexpr int kParSlots = line_number(ParLine::sediments);
using ParSlots = std::array<double, kParSlots>;

// Index of a line's slot in ParSlots. Precondition: the line is one of the first 19.
constexpr std::size_t slot_index(ParLine line) {
    return static_cast<std::size_t>(line_number(line) - 1);
}
// The slot of a line. Precondition: the line is one of the first 19.
inline double& slot(ParSlots& values, ParLine line) { return values[slot_index(line)]; }
inline double slot(const ParSlots& values, ParLine line) { return values[slot_index(line)]; }

// Kelvin offset of line 15 (the initial bottom temperature is kept in kelvin).
constexpr double kKelvinOffset = 273.15;

// The panel as writepar sees it: box texts as typed, item indices, check marks.
struct ParameterBoxes {
    QString steps = QStringLiteral("10000");        // Edit2, line 1 (file holds one less)
    QString edit3 = QStringLiteral("2");            // Edit3 (hidden), line 2
    QString latitude = QStringLiteral("59.42");     // Edit1, line 3, degrees north
    QString vane_height = QStringLiteral("10");     // Edit4, line 4, m
    QString temp_height = QStringLiteral("2");      // Edit5, line 5, m
    QString depth = QStringLiteral("21");           // SpinEdit2, line 6, m
    QString sediment_depth = QStringLiteral("5");   // SpinEdit4, line 7, m
    QString fetch = QStringLiteral("5000");         // SpinEdit3, line 8, m
    QString albedo_water = QStringLiteral("0.07");  // Edit8, line 9
    QString albedo_ice = QStringLiteral("0.60");    // Edit10, line 10
    QString albedo_snow = QStringLiteral("0.60");   // Edit9, line 11
    QString step_minutes = QStringLiteral("30");    // Edit16, line 12
    int transparency_index = 0;                     // ComboBox1, line 13 (-1: typed text)
    int profile_index = 0;                          // ComboBox2, line 14 (-1: typed text)
    QString bottom_temp_c = QStringLiteral("4");    // Edit6, line 15 (written in kelvin)
    QString ml_depth = QStringLiteral("18");        // Edit11, line 16, m
    QString edit12 = QStringLiteral("5");           // Edit12 (hidden), line 17
    QString shape_factor = QStringLiteral("0.5");   // Edit13, line 18
    bool bottom_sediments = true;                   // CheckBox2, line 19
    QString forcing_file;                           // Edit7, line 20, as typed
    bool show_flux = true;                          // CheckBox1, line 22
    bool type_b = true;                             // RadioButton3, line 23
    int julian_day = 1;                             // SpinEdit6, line 24
    bool logo = false;                              // CheckBox3, line 25
    QString ml_temp = QStringLiteral("0.5");        // Edit20, line 26, as typed
    QString ice_depth = QStringLiteral("0.0");      // Edit22, line 27, as typed
    QString ice_temp = QStringLiteral("0.5");       // Edit23, line 28, as typed
};

// Converts the boxes of lines step_count .. time_step_minutes and initial_bottom_temp_k ..
// initial_shape_factor (in that order) and fills the values: the step_count slot holds the
// steps as shown, initial_bottom_temp_k the bottom temperature in kelvin, transparency and
// initial_profile the item indices, sediments the sediment flag. Throws NumberTextError for
// the first box that does not convert, its message led by the box's label (the table's,
// "Latitude: '43.1O' is not a valid floating point value").
ParSlots collect_par_slots(const ParameterBoxes& boxes);

// The whole file text from the boxes and the values collect_par_slots made of them.
QByteArray par_file_text(const ParameterBoxes& boxes, const ParSlots& values);

// Where reading "par.inf" stopped.
enum class ParReadStop {
    None,           // every line converted
    Numbers,        // a line of 1..12, 15..19 failed: nothing may be applied
    AfterFileName,  // line 21, 22, 13 or 14 failed: only the file name (line 20) applies
    JulianDay,      // line 24 failed: lines 22, 19 and 23 apply, the rest not
};

// "par.inf" as read back, in the order readpar applies it.
struct ParFileReading {
    ParReadStop stop = ParReadStop::None;
    QString error;                         // the conversion message when stop != None
    int error_line = 0;                    // the 1-based line that did not convert
    ParSlots values{};                     // the step_count slot is line 1 plus 1
    std::array<bool, kParSlots> stored{};  // the slots converted before reading stopped
    QString forcing_file;                  // line 20
    int show_flux = 0;                     // line 22
    QString type_line;                     // line 23 as it stands ("1": Type B, "2": Type A)
    int julian_day = 1;                    // line 24, clamped to 1..365
    QString ml_temp, ice_depth, ice_temp;  // lines 26..28
    bool logo = false;                     // line 25 is exactly "1"
};

// Reads the bytes of "par.inf" for readpar. Returns false, with a message naming the file,
// when it cannot be opened or read, is no regular file (a device or FIFO would never end or
// never open), or holds more than kMaxParFileBytes bytes (InputFileGuard.h).
bool read_par_file_bytes(const QString& path, QByteArray& text, QString& error);

// Splits the file into its lines (CR LF, LF or CR ends, a leading byte-order mark dropped);
// missing lines up to 28 read as empty.
QStringList par_file_lines(const QByteArray& text);
// Converts the lines as readpar does, stopping at the first line that does not convert.
ParFileReading read_par_lines(const QStringList& lines);

// The text of a slot as readpar puts it into its box: GeneralText(value, 15, 0), the
// bottom temperature back in degrees Celsius.
QString slot_box_text(const ParSlots& values, ParLine line);

}  // namespace quarn
