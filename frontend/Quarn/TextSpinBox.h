// A spin box whose text is the value: it takes only digits, "+", "-" and ".", its arrows
// step by 1 within the range, and on losing the focus an out-of-range whole number is
// clamped into the range. A typed fraction (21.5) is kept as typed.
#pragma once

#include <QAbstractSpinBox>

class TextSpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    TextSpinBox(int minimum, int maximum, int value, QWidget* parent = nullptr);

    QString text() const;
    // Replaces the text; textChanged follows only when it really changes.
    void setText(const QString& text);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    // The text as a whole number (half-way to even), clamped; the minimum when it is no
    // number.
    int value() const;

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;

signals:
    void textChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int min_;
    int max_;
};
