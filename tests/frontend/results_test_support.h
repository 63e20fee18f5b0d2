// Shared set-up of the run-and-results window tests: a temporary run folder that is both the
// working folder and the front end's own folder, and handles on the result widgets.
#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend/Quarn/TForm1.h"
#include "frontend/charts/LineChart.h"
#include "frontend/core/ResultTableModel.h"

namespace results_test {

class RunFolder {
public:
    RunFolder() : previous_(QDir::currentPath()) {
        QDir::setCurrent(dir_.path());
        TForm1::setOwnFolder(dir_.path());
    }
    ~RunFolder() {
        QDir::setCurrent(previous_);
        TForm1::setOwnFolder(QString());
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The three small result files of tests/data/results.
    void copyResults() const {
        for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
            QFile::remove(path(QString::fromLatin1(name)));
            QVERIFY(QFile::copy(QStringLiteral(QUARN_TEST_DATA_DIR "/results/") + name,
                                path(QString::fromLatin1(name))));
        }
    }
    // A program of the build's run folder, copied here.
    void copyProgram(const QString& name) const {
        QVERIFY(QFile::copy(QStringLiteral(QUARN_RUN_DIR "/") + name, path(name)));
    }

private:
    QString previous_;
    QTemporaryDir dir_;
};

// Two days of half-hourly Type A forcing: step, cloud, air temperature, dew point, wind.
inline QByteArray two_days_of_type_a_forcing() {
    QByteArray forcing;
    for (int i = 1; i <= 96; ++i)
        forcing += QByteArray::number(i) + " 5 " + QByteArray::number(4.0 + ((i - 1) % 48) / 8.0) +
                   " 1.5 " + QByteArray::number(3.0 + (i % 7) * 0.5) + "\r\n";
    return forcing;
}

inline quarn::LineChart* chart(const QObject& window, const char* name) {
    return window.findChild<quarn::LineChart*>(QString::fromLatin1(name));
}

inline quarn::ResultTableModel* table(const QObject& window, const char* name) {
    auto* view = window.findChild<QTableView*>(QString::fromLatin1(name));
    return view ? qobject_cast<quarn::ResultTableModel*>(view->model()) : nullptr;
}

// Renders a widget to a PNG under the test output folder for a look.
inline void render(QWidget& widget, const QString& file_name) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    QVERIFY(image.save(QStringLiteral(QUARN_TEST_OUTPUT_DIR "/") + file_name));
}

// Controls under root whose accessible name is not their visible caption (buttons, check
// boxes, labels, group boxes) or that have no accessible name at all (other controls), as
// "objectName: accessible name / caption" lines. Layout containers without a name of their
// own are passed over.
inline QStringList controls_without_their_caption_as_name(const QWidget& root) {
    QStringList wrong;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (w->objectName().startsWith(QLatin1String("qt_"))) continue;  // parts of Qt widgets
        QString caption;
        bool has_caption = true;
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            caption = b->text();
        else if (const auto* l = qobject_cast<const QLabel*>(w))
            caption = l->text();
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            caption = g->title();
        else
            has_caption = false;
        // A button's mnemonic marker is no part of its name ("&RUN" is read "RUN").
        if (qobject_cast<const QAbstractButton*>(w))
            caption =
                caption.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
        if (has_caption && !caption.isEmpty()) {
            if (w->accessibleName() != caption)
                wrong << w->objectName() + ": " + w->accessibleName() + " / " + caption;
        } else if (!has_caption && w->focusPolicy() != Qt::NoFocus) {
            if (w->accessibleName().isEmpty())
                wrong << w->objectName() + QLatin1String(" (") + w->metaObject()->className() +
                             QLatin1String("): (none)");
        }
    }
    return wrong;
}

}  // namespace results_test
