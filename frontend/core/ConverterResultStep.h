// The converter's result time step: s1 = s0 * k ("*") or s0 / k ("/"), held as text.
#pragma once

#include <QString>
#include <optional>

namespace quarn {

// Message texts of the converter tab, exactly as the user sees them.
namespace converter_text {
inline const QString kEnterInitialStep = QStringLiteral(" enter INITIAL TIME STEP ");
inline const QString kEnterInputName = QStringLiteral(" enter input file name ");
inline const QString kEnterOutputName = QStringLiteral(" enter output file name ");
inline const QString kPressLoadData = QStringLiteral(" press   \"LOAD DATA\"   key! ");
inline const QString kPressLoadDataFile = QStringLiteral("  press   \"load data file\"   key!  ");
inline const QString kFileReadingError = QStringLiteral(" FILE READING ERROR ! ");
inline const QString kConvertError =
    QStringLiteral(" CONVERT ERROR , SET CORRECT NUMBER OF COLUMN AND RELOAD FILE! ");
inline const QString kNoResultStep = QStringLiteral("---");
// The boxes a message about a number names.
inline const QString kInitialStepBox = QStringLiteral("INITIAL TIME STEP [sec]");
inline const QString kResultStepBox = QStringLiteral("RESULT TIME STEP [sec]");
inline const QString kInitialCountBox = QStringLiteral("NUMBER OF STEPS initial");
}  // namespace converter_text

// "<box>: '<typed>' is not a valid floating point value".
QString box_number_message(const QString& box, const QString& typed);

struct ResultStepInput {
    QString initial_step_text;  // LabeledEdit2, as typed
    int ratio = 2;              // k, SpinEdit5
    bool finer = false;         // "/" selected (else "*")
    QString seconds_text;       // Edit17 as it stands (kept when s0 is not a number)
};

struct ResultStepOutcome {
    // The initial step box is empty: show kEnterInitialStep; nothing else changes
    // (the count is still reset to "---").
    bool initial_step_missing = false;
    int ratio = 2;                        // k to show (2 when it was below 2 or s0 is no number)
    QString seconds_text;                 // new Edit17
    std::optional<QString> minutes_text;  // new Edit18, when computed
    // The initial step (or else Edit17) does not hold a number: the message naming that box
    // and quoting its text; the calling operation stops.
    std::optional<QString> failure;
};

// Recomputes the result step: Label24 goes to "---" in every case (the caller does that),
// then the steps above. s1 is written with GeneralText(., 12, 0), minutes with
// GeneralText(s1 / 60, 12, 2).
ResultStepOutcome compute_result_step(const ResultStepInput& input);

}  // namespace quarn
