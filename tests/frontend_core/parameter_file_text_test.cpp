// "par.inf" as the front end writes and reads it.
#include <gtest/gtest.h>

#include <QFile>

#include "frontend/core/NumberText.h"
#include "frontend/core/ParameterFileText.h"

using namespace quarn;

namespace {

// The boxes are collected into numeric slots first, so a number box that doesn't convert throws
// NumberTextError before any text is made. The boxes are passed along as well because lines such
// as the file name come from them as text, not from the slots.
QByteArray write(const ParameterBoxes& boxes) {
    return par_file_text(boxes, collect_par_slots(boxes));
}

// Splits on CRLF only, so a line written with a bare LF would stay joined to its neighbour and
// shift the lines after it. File line n is at index n - 1.
QStringList written_lines(const ParameterBoxes& boxes) {
    return QString::fromUtf8(write(boxes)).split(QStringLiteral("\r\n"));
}

}  // namespace

// The comparison is byte for byte, so a changed line end, blank or line order fails it as surely
// as a changed number.
TEST(ParameterFileText, DefaultsGiveTheDocumentedFile) {
    // The same file the model's tests read as the front end's defaults.
    QFile expected(QStringLiteral(QUARN_TEST_DATA_DIR "/par_front_end_defaults.inf"));
    // Opened without QIODevice::Text, so the CRLFs reach the comparison untranslated. The ASSERT
    // keeps an unopened file from being compared as empty bytes.
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(write(ParameterBoxes{}), expected.readAll());
}

TEST(ParameterFileText, SlotsHoldStepsAsShownAndKelvin) {
    ParameterBoxes b;
    b.bottom_temp_c = QStringLiteral("-1");
    b.bottom_sediments = false;
    const ParSlots s = collect_par_slots(b);
    EXPECT_EQ(s[0], 10000);
    // Adding 273.15 in binary can miss 272.15 by a last bit, hence the tolerance. The file line
    // can be compared exactly, since writing rounds to 15 digits.
    EXPECT_NEAR(s[14], 272.15, 1e-12);
    EXPECT_EQ(s[18], 0.0);
    EXPECT_EQ(written_lines(b)[14], QStringLiteral("272.15"));
    EXPECT_EQ(written_lines(b)[18], QStringLiteral("0"));
}

// Fifteen significant digits are what GeneralText(value, 15, 0) writes, and every decimal of
// 15 digits survives the trip through a double: the line shows the box's digits unchanged.
TEST(ParameterFileText, FifteenSignificantDigitsReachTheFileUnchanged) {
    struct Case {
        const char* text;
        int line;
        void (*edit)(ParameterBoxes&, const QString&);
    };
    // Leading zeros don't count as significant, so 0.000123456789012345 has 15 digits, starting at
    // the 1. None of the texts ends in a zero after the point, because such a zero would be
    // dropped and the text would not come back as typed.
    const Case cases[] = {
        {"59.4212345678901", 3, [](ParameterBoxes& b, const QString& t) { b.latitude = t; }},
        {"0.0712345678901234", 9, [](ParameterBoxes& b, const QString& t) { b.albedo_water = t; }},
        {"0.000123456789012345", 18,
         [](ParameterBoxes& b, const QString& t) { b.shape_factor = t; }},
        {"123456789012345", 16, [](ParameterBoxes& b, const QString& t) { b.ml_depth = t; }},
        {"-987654.321098765", 17, [](ParameterBoxes& b, const QString& t) { b.edit12 = t; }},
        {"29.9999999999999", 12, [](ParameterBoxes& b, const QString& t) { b.step_minutes = t; }},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh defaults, so one edit can't hide or cause a failure in the
        // next.
        ParameterBoxes b;
        c.edit(b, QString::fromLatin1(c.text));
        EXPECT_EQ(written_lines(b)[c.line - 1], QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(ParameterFileText, LinesFollowTheirBoxes) {
    struct Case {
        const char* what;
        void (*edit)(ParameterBoxes&);
        int line;  // 1-based
        const char* text;
    };
    const Case cases[] = {
        {"one step gives 0", [](ParameterBoxes& b) { b.steps = "1"; }, 1, "0"},
        {"0.600 written as 0.6", [](ParameterBoxes& b) { b.albedo_ice = "0.600"; }, 10, "0.6"},
        {"typed fraction in a spin box", [](ParameterBoxes& b) { b.depth = "21.5"; }, 6, "21.5"},
        {"typed combo text is -1", [](ParameterBoxes& b) { b.transparency_index = -1; }, 13, "-1"},
        {"Other profile", [](ParameterBoxes& b) { b.profile_index = 1; }, 14, "1"},
        {"ice depth as typed", [](ParameterBoxes& b) { b.ice_depth = "0.0"; }, 27, "0.0"},
        {"ice temperature not a number", [](ParameterBoxes& b) { b.ice_temp = "abc"; }, 28, "abc"},
        {"empty ML temperature", [](ParameterBoxes& b) { b.ml_temp = ""; }, 26, ""},
        {"Type A", [](ParameterBoxes& b) { b.type_b = false; }, 23, "2"},
        {"Julian day", [](ParameterBoxes& b) { b.julian_day = 120; }, 24, "120"},
        {"logo", [](ParameterBoxes& b) { b.logo = true; }, 25, "1"},
        {"no flux", [](ParameterBoxes& b) { b.show_flux = false; }, 22, "0"},
        {"file name as typed", [](ParameterBoxes& b) { b.forcing_file = " /d/f b.txt "; }, 20,
         " /d/f b.txt "},
        {"tiny value in exponent form", [](ParameterBoxes& b) { b.edit3 = "0.00001"; }, 2, "1E-5"},
        {"leading blanks accepted", [](ParameterBoxes& b) { b.latitude = "  61.5 "; }, 3, "61.5"},
    };
    for (const Case& c : cases) {
        ParameterBoxes b;
        c.edit(b);
        const QStringList lines = written_lines(b);
        ASSERT_EQ(lines.size(), 30) << c.what;  // 28 lines, the empty one, the final split
        EXPECT_EQ(lines[c.line - 1], QString::fromUtf8(c.text)) << c.what;
    }
}

TEST(ParameterFileText, FirstBadBoxStopsWithItsMessage) {
    ParameterBoxes b;
    b.albedo_water = QStringLiteral("0,07");
    b.shape_factor = QStringLiteral("x");
    try {
        collect_par_slots(b);
        // FAIL records the failure and returns from the test without throwing, so the catch below
        // doesn't come into play.
        FAIL() << "no error";
    } catch (const NumberTextError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Albedo water: '0,07' is not a valid floating point value"));
    }
    // Each box is named by its label.
    struct Case {
        // A pointer to member lets the table pick the box to spoil, so one loop serves boxes with
        // different labels.
        QString ParameterBoxes::*box;
        const char* message;
    };
    const Case named[] = {
        {&ParameterBoxes::latitude, "Latitude: '43.1O' is not a valid floating point value"},
        {&ParameterBoxes::steps,
         "Number of time steps: '43.1O' is not a valid floating point value"},
        {&ParameterBoxes::bottom_temp_c,
         "Initial bottom temp. [C]: '43.1O' is not a valid floating point value"},
        {&ParameterBoxes::shape_factor,
         "Initial shape factor: '43.1O' is not a valid floating point value"},
    };
    for (const Case& c : named) {
        ParameterBoxes one;
        // The text ends in a capital letter O, not a zero, so it looks like a number but must be
        // refused whole instead of being read as 43.1.
        one.*c.box = QStringLiteral("43.1O");
        try {
            collect_par_slots(one);
            // Unlike FAIL, this doesn't return, so the remaining boxes are still checked after one
            // of them fails to throw.
            ADD_FAILURE() << c.message;
        } catch (const NumberTextError& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
    ParameterBoxes blank;
    // A null text stands for an emptied box. It is an error, not a request for the default step.
    blank.step_minutes = QString();
    EXPECT_THROW(collect_par_slots(blank), NumberTextError);
    ParameterBoxes lines_26_to_28;  // typed lines are never converted
    lines_26_to_28.ml_temp = QStringLiteral("?");
    EXPECT_NO_THROW(collect_par_slots(lines_26_to_28));
}

// Values return through the inverse of each conversion: 17520 steps are written as 17519 and read
// as 17520, and -1 C goes out as 272.15 K and comes back as -1. Number boxes come back in their
// short form, so "0.600" returns as "0.6", while the file name and ice temperature return exactly
// as typed.
TEST(ParameterFileText, ReadsBackWhatItWrote) {
    ParameterBoxes b;
    b.steps = QStringLiteral("17520");
    b.bottom_temp_c = QStringLiteral("-1");
    b.albedo_ice = QStringLiteral("0.600");
    b.forcing_file = QStringLiteral("/data/lake b.txt");
    b.type_b = false;
    b.julian_day = 200;
    b.logo = true;
    b.ice_temp = QStringLiteral("abc");
    const ParFileReading r = read_par_lines(par_file_lines(write(b)));
    ASSERT_EQ(r.stop, ParReadStop::None) << r.error.toStdString();
    EXPECT_EQ(slot_box_text(r.values, ParLine::step_count), QStringLiteral("17520"));
    EXPECT_EQ(slot_box_text(r.values, ParLine::initial_bottom_temp_k), QStringLiteral("-1"));
    EXPECT_EQ(slot_box_text(r.values, ParLine::ice_albedo), QStringLiteral("0.6"));
    EXPECT_EQ(slot_box_text(r.values, ParLine::latitude), QStringLiteral("59.42"));
    EXPECT_EQ(r.forcing_file, b.forcing_file);
    EXPECT_EQ(r.type_line, QStringLiteral("2"));
    EXPECT_EQ(r.julian_day, 200);
    EXPECT_TRUE(r.logo);
    EXPECT_EQ(r.show_flux, 1);
    EXPECT_EQ(r.ice_temp, QStringLiteral("abc"));
}

TEST(ParameterFileText, ReadingStopsWhereALineFails) {
    struct Case {
        int line;
        const char* text;
        ParReadStop stop;
        const char* message;
    };
    const Case cases[] = {
        {5, "2m", ParReadStop::Numbers, "'2m' is not a valid floating point value"},
        {19, "", ParReadStop::Numbers, "'' is not a valid floating point value"},
        {21, "two", ParReadStop::AfterFileName, "'two' is not a valid floating point value"},
        {22, "1.0", ParReadStop::AfterFileName, "'1.0' is not a valid integer value"},
        {13, "", ParReadStop::AfterFileName, "'' is not a valid floating point value"},
        {24, "1.5", ParReadStop::JulianDay, "'1.5' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        // Starts from a valid file and spoils one line, so the stop and its message can come from
        // that line alone.
        QStringList lines = par_file_lines(write(ParameterBoxes{}));
        lines[c.line - 1] = QString::fromUtf8(c.text);
        const ParFileReading r = read_par_lines(lines);
        EXPECT_EQ(r.stop, c.stop) << c.line;
        EXPECT_EQ(r.error, QString::fromUtf8(c.message)) << c.line;
        EXPECT_EQ(r.error_line, c.line);
        // The number lines before the failing one keep their values (line 1 plus 1).
        EXPECT_TRUE(r.stored[0]) << c.line;
        EXPECT_EQ(r.values[0], 10000) << c.line;
        if (c.stop == ParReadStop::Numbers) {
            EXPECT_FALSE(r.stored[c.line - 1]) << c.line;
        }
        if (c.stop == ParReadStop::AfterFileName) {
            EXPECT_TRUE(r.stored[18]) << c.line;
        }
        EXPECT_EQ(r.stored[12], c.line == 24) << c.line;
    }
}

TEST(ParameterFileText, LineEndsAndByteOrderMarkOfOtherEditors) {
    const QByteArray written = write(ParameterBoxes{});
    QByteArray bare_cr = written;
    bare_cr.replace("\r\n", "\r");
    const QByteArray texts[] = {written, "\xEF\xBB\xBF" + written, bare_cr};
    for (const QByteArray& text : texts) {
        const QStringList lines = par_file_lines(text);
        // Only the 28 lines that carry values are compared, so what the splitting leaves after
        // them doesn't matter.
        EXPECT_EQ(lines.mid(0, 28), par_file_lines(written).mid(0, 28));
        const ParFileReading r = read_par_lines(lines);
        EXPECT_EQ(r.stop, ParReadStop::None) << r.error.toStdString();
        EXPECT_EQ(slot_box_text(r.values, ParLine::step_count), QStringLiteral("10000"));
        EXPECT_EQ(r.ice_temp, QStringLiteral("0.5"));
    }
}

TEST(ParameterFileText, ShortFileAndLooseLines) {
    // Only the 19 numbers and the file name: line 21 is missing and does not convert.
    QByteArray text;
    for (int i = 0; i < 19; ++i) text += "1\r\n";
    text += "f.txt";
    ParFileReading r = read_par_lines(par_file_lines(text));
    EXPECT_EQ(r.stop, ParReadStop::AfterFileName);
    // The name is kept although the reading stops right after it, so a caller can use what was
    // read before the failure.
    EXPECT_EQ(r.forcing_file, QStringLiteral("f.txt"));

    // LF-only line ends read the same; line 23 "3" is left to the window (no type chosen);
    // the Julian day is clamped; line 25 other than "1" leaves the logo off.
    QStringList lines = par_file_lines(write(ParameterBoxes{}).replace("\r\n", "\n"));
    lines[22] = QStringLiteral("3");
    lines[23] = QStringLiteral("400");
    lines[24] = QStringLiteral("yes");
    r = read_par_lines(lines);
    ASSERT_EQ(r.stop, ParReadStop::None);
    EXPECT_EQ(r.type_line, QStringLiteral("3"));
    // 400 is a valid integer, so it is no error; it is brought down to 365.
    EXPECT_EQ(r.julian_day, 365);
    EXPECT_FALSE(r.logo);
}
