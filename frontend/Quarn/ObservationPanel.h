// The observation files and the date of the first record, on the "Result  viewer" tab. The
// panel maps its boxes to and from an ObservationSettings record; the main window keeps the
// record in "QuarnEnv.ini".
#pragma once

#include <QWidget>

#include "frontend/core/ObservationSettings.h"

class QCheckBox;
class QLineEdit;

class ObservationPanel : public QWidget {
    Q_OBJECT
public:
    explicit ObservationPanel(QWidget* parent = nullptr);

    // The record from the boxes; a first-record text that is not a date counts as none.
    quarn::ObservationSettings settings() const;
    // The boxes from a record (no changed() signal).
    void setSettings(const quarn::ObservationSettings& settings);

signals:
    // The user changed a box, chose a file or switched the markers.
    void changed();
    void showChanged(bool shown);

private:
    QLineEdit* fileRow(const char* name, const QString& caption, int y);
    void firstRecordEdited();
    QLineEdit* temperature_ = nullptr;
    QLineEdit* ice_ = nullptr;
    QLineEdit* thickness_ = nullptr;
    QLineEdit* first_record_ = nullptr;
    QCheckBox* show_ = nullptr;
    bool updating_ = false;  // boxes set from a record: no changed()
};
