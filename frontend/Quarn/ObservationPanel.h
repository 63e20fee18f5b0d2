// The observation files and the date of the first record, on the "Result  viewer" tab. The
// panel maps its boxes to and from an ObservationSettings record; the main window keeps the
// record in "QuarnEnv.ini".
#pragma once

#include <QWidget>

#include "frontend/core/ObservationSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class ObservationPanel : public QWidget {
    Q_OBJECT
public:
    explicit ObservationPanel(QWidget* parent = nullptr);

    // The record from the boxes; a first-record text that is not a date counts as none.
    quarn::ObservationSettings settings() const;
    // The boxes from a record (no changed() signal).
    void setSettings(const quarn::ObservationSettings& settings);
    // The lake.yaml beside par.inf: when read, its start fills the first-record box (which
    // then cannot be typed in) and the line under it says where the date comes from.
    void setLakeYaml(const quarn::LakeYamlStart& start);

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
    QLabel* date_source_ = nullptr;
    quarn::LakeYamlStart lake_yaml_;
    QString typed_first_record_;  // the box's own text, kept while lake.yaml gives the date
    void showDateSource();
    bool updating_ = false;  // boxes set from a record: no changed()
};
