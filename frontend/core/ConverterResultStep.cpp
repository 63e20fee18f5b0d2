// The converter's result time step.
#include "frontend/core/ConverterResultStep.h"

#include "frontend/core/NumberText.h"

namespace quarn {

// Computes the result time step from the initial step and the ratio, in seconds and minutes, and
// reports the first box that holds no number.
QString box_number_message(const QString& box, const QString& typed) {
    return QStringLiteral("%1: %2").arg(box, invalid_float_message(typed));
}

ResultStepOutcome compute_result_step(const ResultStepInput& input) {
    ResultStepOutcome out;
    out.ratio = input.ratio;
    out.seconds_text = input.seconds_text;
    if (input.initial_step_text.isEmpty()) {
        out.initial_step_missing = true;
        return out;
    }
    if (out.ratio < 2) out.ratio = 2;
    const auto s0 = text_to_float(input.initial_step_text.trimmed());
    if (s0) {
        // An initial step of 600 with ratio 4 gives 150 when finer and 2400 when coarser.
        const double s1 = input.finer ? *s0 / out.ratio : *s0 * out.ratio;
        out.seconds_text = GeneralText(s1, 12, 0);
    } else {
        out.ratio = 2;
        // What was typed is what is wrong, not the "---" of the result box.
        out.failure = box_number_message(converter_text::kInitialStepBox, input.initial_step_text);
    }
    // Minutes come from the seconds text, so they match what is shown. This also runs after a bad
    // initial step, using the kept text, but the earlier failure message stays.
    if (const auto s1 = text_to_float(out.seconds_text)) {
        out.minutes_text = GeneralText(*s1 / 60, 12, 2);
    } else if (!out.failure) {
        out.failure = box_number_message(converter_text::kResultStepBox, out.seconds_text);
    }
    return out;
}

}  // namespace quarn
