// A small painted progress gauge: pie, horizontal bar, vertical bar or needle.
#pragma once

#include <QColor>
#include <QWidget>

namespace quarn {

class Gauge : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Pie, HorizontalBar, VerticalBar, Needle };

    explicit Gauge(Kind kind = Kind::HorizontalBar, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    int progress() const { return progress_; }
    // Percentage done, 0..100, as the gauge shows it.
    int percentDone() const;

    void setMinValue(int value);
    void setMaxValue(int value);
    // Clamped into [min, max]; repaints only when the shown percentage changes.
    void setProgress(int value);
    void setForeColor(const QColor& c);
    void setBackColor(const QColor& c);
    void setShowText(bool on);

    QSize sizeHint() const override { return {100, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
    QColor fore_{Qt::black};
    QColor back_{Qt::white};
    bool show_text_ = true;
};

}  // namespace quarn
