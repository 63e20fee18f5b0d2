// Painted progress gauge.
#include "frontend/widgets/Gauge.h"

#include <QPainter>
#include <QtMath>

namespace quarn {

// Setters change the range, value or look and ask Qt for a repaint through update(); paintEvent
// then draws the whole gauge afresh. Drawn shape and text both come from percentDone, so they
// cannot disagree. The limit setters pass the old progress through setProgress again, which keeps
// it inside the new range.
Gauge::Gauge(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {}

void Gauge::setKind(Kind kind) {
    kind_ = kind;
    update();
}

// Computed in 64 bits, so limits near the ends of int do not overflow. The division drops the
// fraction: 2 of 0..3 gives 66, and 100 appears only at the maximum. An empty range gives 0.
int Gauge::percentDone() const {
    const qint64 span = qint64(max_) - min_;
    if (span <= 0) return 0;
    return int((qint64(progress_) - min_) * 100 / span);
}

void Gauge::setMinValue(int value) {
    min_ = value;
    if (max_ < min_) max_ = min_;
    setProgress(progress_);
    update();
}

// Pulls the minimum down if needed, since qBound requires min <= max. The update here is
// unconditional because setProgress compares percentages under the new limit only: with progress
// 50, going from maximum 100 to 200 gives 25 before and after, while the screen still shows 50.
void Gauge::setMaxValue(int value) {
    max_ = value;
    if (min_ > max_) min_ = max_;
    setProgress(progress_);
    update();
}

void Gauge::setProgress(int value) {
    const int before = percentDone();
    progress_ = qBound(min_, value, max_);
    if (percentDone() != before) update();
}

void Gauge::setForeColor(const QColor& c) {
    fore_ = c;
    update();
}

void Gauge::setBackColor(const QColor& c) {
    back_ = c;
    update();
}

void Gauge::setShowText(bool on) {
    show_text_ = on;
    update();
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double share = percentDone() / 100.0;
    p.setPen(QPen(Qt::black, 1));

    switch (kind_) {
        case Kind::HorizontalBar: {
            p.fillRect(r, back_);
            p.fillRect(QRectF(r.left(), r.top(), r.width() * share, r.height()), fore_);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        }
        case Kind::VerticalBar: {
            p.fillRect(r, back_);
            const double h = r.height() * share;
            p.fillRect(QRectF(r.left(), r.bottom() - h, r.width(), h), fore_);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        }
        case Kind::Pie: {
            const double side = qMin(r.width(), r.height());
            const QRectF circle(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
            p.setBrush(back_);
            p.drawEllipse(circle);
            p.setBrush(fore_);
            // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. Starting at 90 degrees with a negative span fills clockwise from the top;
            // 25 % gives -1440, a quarter turn.
            p.drawPie(circle, 90 * 16, -int(share * 360 * 16));
            break;
        }
        case Kind::Needle: {
            // Twice the widget's height, so the upper half of the ellipse fills the widget and the
            // needle turns about the middle of the bottom edge.
            const QRectF half(r.left(), r.top(), r.width(), r.height() * 2);
            p.setBrush(back_);
            p.drawPie(half, 0, 180 * 16);
            const double angle = M_PI * (1.0 - share);
            const QPointF centre(half.center());
            const double len = qMin(r.width() / 2, r.height()) * 0.9;
            p.setPen(QPen(fore_, 2));
            p.drawLine(centre, centre + QPointF(len * qCos(angle), -len * qSin(angle)));
            break;
        }
    }

    if (show_text_) {
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, QString::number(percentDone()) + QLatin1String("%"));
    }
}

}  // namespace quarn
