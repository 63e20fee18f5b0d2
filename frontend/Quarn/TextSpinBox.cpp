// Spin box over its own text.
#include "frontend/Quarn/TextSpinBox.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "frontend/core/NumberText.h"

// Keeps the typed text as the only state besides the range: value() and stepBy() parse it afresh,
// so a half-typed entry stays until a step or the loss of focus rewrites it. Changes of the line
// edit, typed or set by code, go out as textChanged. Limits are applied when the number is used,
// not while typing.
TextSpinBox::TextSpinBox(int minimum, int maximum, int value, QWidget* parent)
    : QAbstractSpinBox(parent), min_(minimum), max_(maximum) {
    lineEdit()->setText(QString::number(value));
    connect(lineEdit(), &QLineEdit::textChanged, this, &TextSpinBox::textChanged);
}

QString TextSpinBox::text() const { return lineEdit()->text(); }

void TextSpinBox::setText(const QString& text) {
    if (lineEdit()->text() != text) lineEdit()->setText(text);
}

int TextSpinBox::value() const {
    const std::optional<double> v = quarn::text_to_float(text());
    // Clamping before the cast keeps int() within its range: for 0..100, "250" gives 100 and
    // "22.5" gives 22.
    if (!v || !std::isfinite(*v)) return min_;
    const double clamped = std::clamp(*v, double(min_), double(max_));
    return int(quarn::round_half_even(clamped));
}

QValidator::State TextSpinBox::validate(QString& input, int&) const {
    // Checks characters, not their order: "1-2" passes here and fails, if at all, when parsed.
    for (QChar c : input)
        if (!c.isDigit() && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

void TextSpinBox::stepBy(int steps) {
    const std::optional<double> v = quarn::text_to_float(text());
    const double from = v && std::isfinite(*v) ? *v : double(min_);
    const double to = std::clamp(from + steps, double(min_), double(max_));
    setText(quarn::GeneralText(to, 15, 0));
}

QAbstractSpinBox::StepEnabled TextSpinBox::stepEnabled() const {
    // Both arrows stay live at the limits, where stepBy() clamps.
    return StepUpEnabled | StepDownEnabled;
}

void TextSpinBox::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    const std::optional<double> v = quarn::text_to_float(text());
    if (v && std::isfinite(*v) && *v == std::floor(*v) && (*v < min_ || *v > max_))
        setText(QString::number(std::clamp(*v, double(min_), double(max_)), 'f', 0));
}
