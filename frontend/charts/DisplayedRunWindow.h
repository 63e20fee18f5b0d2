// The frame the chart windows over the last DISPLAY share: the columns, observations and
// calendar they show, the window itself (not quitting the program, freed when closed), the side
// panel right of the chart, and the save button that asks for a file and warns when it cannot
// write it.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "frontend/core/RunCalendar.h"
#include "model/observations/observation_files.h"
#include "model/observations/observation_matching.h"

class QPushButton;

namespace quarn {

// The columns and observations of the last DISPLAY, and its calendar.
struct DisplayedRun {
    std::shared_ptr<const ModelColumns> model;
    std::vector<TemperatureObservation> observed;
    RunCalendar calendar;
};

class DisplayedRunWindow : public QWidget {
    Q_OBJECT
protected:
    DisplayedRunWindow(DisplayedRun run, const QString& object_name, const QString& title,
                       QSize size, QWidget* parent);

    // A side panel `width` pixels wide, laid out right of `chart` (which takes the rest).
    QWidget* addSidePanel(QWidget* chart, int width);
    // `save` asks for a file (offering `file_name`) and writes it with `write`.
    void connectSave(QPushButton* save, const QString& file_name,
                     std::function<bool(const QString&)> write);

    std::shared_ptr<const ModelColumns> model_;
    std::vector<TemperatureObservation> observed_;
    RunCalendar calendar_;
};

}  // namespace quarn
