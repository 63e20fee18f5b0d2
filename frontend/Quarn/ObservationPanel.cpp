// Observation files and first record date boxes.
#include "frontend/Quarn/ObservationPanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "frontend/core/RunCalendar.h"
#include "frontend/widgets/UserDialogs.h"

namespace {

// Shared by the rows: a caption takes 104 - 14 = 90 pixels from x = 10, its box starts at 104 - 4
// = 100, and a browse button runs from 326 to 354, inside the 360-pixel group.
constexpr int label_width = 104;
constexpr int row_height = 22;

}  // namespace

ObservationPanel::ObservationPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ObservationPanel"));
    // fileRow() looks this group up with findChild(), so it has to exist, as the panel's one group
    // box, before the first row is built.
    auto* group = new QGroupBox(QStringLiteral("Observations"), this);
    group->setAccessibleName(group->title());
    group->setGeometry(0, 0, 360, 128);
    resize(group->size());
    temperature_ = fileRow("ObsTemperature", QStringLiteral("Temperature"), 18);
    ice_ = fileRow("ObsIce", QStringLiteral("Ice on / off"), 41);
    thickness_ = fileRow("ObsIceThickness", QStringLiteral("Ice thickness"), 64);

    auto* date_label = new QLabel(QStringLiteral("First record"), group);
    date_label->setAccessibleName(date_label->text());
    date_label->setGeometry(10, 87, label_width - 14, row_height);
    first_record_ = new QLineEdit(group);
    first_record_->setObjectName(QStringLiteral("FirstRecord"));
    first_record_->setAccessibleName(QStringLiteral("First record"));
    first_record_->setPlaceholderText(QStringLiteral("yyyy-MM-dd HH:mm"));
    first_record_->setToolTip(
        QStringLiteral("Date and time of the first forcing record, in the forcing's own clock; "
                       "empty: step numbers"));
    // Wide enough for its placeholder "yyyy-MM-dd HH:mm" and a date typed in full.
    first_record_->setGeometry(label_width - 4, 87, 128, row_height);
    date_label->setBuddy(first_record_);
    show_ = new QCheckBox(QStringLiteral("Show observations"), group);
    show_->setObjectName(QStringLiteral("ShowObservations"));
    show_->setAccessibleName(show_->text());
    show_->setChecked(true);
    show_->setGeometry(232, 87, 126, row_height);

    date_source_ = new QLabel(group);
    date_source_->setObjectName(QStringLiteral("FirstRecordSource"));
    date_source_->setGeometry(10, 109, 344, 17);
    date_source_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Builds its text through settings(), which reads the boxes, so it can run only once all of
    // them and date_source_ exist.
    showDateSource();

    connect(first_record_, &QLineEdit::editingFinished, this, &ObservationPanel::firstRecordEdited);
    // Connected after the initial setChecked(true), so building the panel emits nothing. updating_
    // keeps both signals quiet while setSettings() ticks the box.
    connect(show_, &QCheckBox::toggled, this, [this](bool on) {
        if (updating_) return;
        emit showChanged(on);
        emit changed();
    });
}

// The group owns the caption, box and button through the Qt parent, so the returned pointer must
// not be deleted by the panel.
QLineEdit* ObservationPanel::fileRow(const char* name, const QString& caption, int y) {
    QWidget* group = findChild<QGroupBox*>();
    auto* label = new QLabel(caption, group);
    label->setAccessibleName(caption);
    label->setGeometry(10, y, label_width - 14, row_height);
    auto* box = new QLineEdit(group);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(caption);
    box->setGeometry(label_width - 4, y, 222, row_height);
    label->setBuddy(box);
    auto* browse = new QPushButton(QStringLiteral("..."), group);
    browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Browse"));
    browse->setAccessibleName(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Choose the %1 observation file").arg(caption));
    browse->setGeometry(label_width + 222, y, 28, row_height);
    connect(box, &QLineEdit::editingFinished, this, [this] {
        if (!updating_) emit changed();
    });
    // setText() does not raise editingFinished, so a chosen file has to emit changed() here; an
    // empty path leaves the box alone.
    connect(browse, &QPushButton::clicked, this, [this, box, caption] {
        const QString path = quarn::dialogs().open_file(
            this, QStringLiteral("%1 observations").arg(caption), box->text(),
            QStringLiteral("CSV files (*.csv);;All files (*)"));
        if (path.isEmpty()) return;
        box->setText(path);
        emit changed();
    });
    return box;
}

// A text that is no date is reported and stays in the box, without changed() and with the source
// line as it was. An empty text passes.
void ObservationPanel::firstRecordEdited() {
    if (updating_) return;
    const QString text = first_record_->text().trimmed();
    if (!text.isEmpty() && !quarn::parse_user_date(text).isValid()) {
        quarn::dialogs().message(
            this, QStringLiteral("First record: '%1' is not a date (yyyy-MM-dd HH:mm)").arg(text));
        return;
    }
    showDateSource();
    emit changed();
}

quarn::ObservationSettings ObservationPanel::settings() const {
    quarn::ObservationSettings s;
    s.temperature_file = temperature_->text().trimmed();
    s.ice_file = ice_->text().trimmed();
    s.ice_thickness_file = thickness_->text().trimmed();
    // While lake.yaml gives the date the box shows that one, so the user's own text comes from
    // typed_first_record_; reading the box would turn the lake.yaml date into a typed one.
    s.first_record =
        quarn::parse_user_date(lake_yaml_.ok ? typed_first_record_ : first_record_->text());
    s.show_observations = show_->isChecked();
    s.lake_yaml = lake_yaml_;
    return s;
}

void ObservationPanel::setSettings(const quarn::ObservationSettings& s) {
    updating_ = true;
    temperature_->setText(s.temperature_file);
    ice_->setText(s.ice_file);
    thickness_->setText(s.ice_thickness_file);
    first_record_->setText(s.first_record.isValid()
                               ? s.first_record.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                               : QString());
    show_->setChecked(s.show_observations);
    // Needed before setLakeYaml(): if lake.yaml was already giving the date, that call does not
    // copy the box, and a later loss of lake.yaml would bring back the previous record's text.
    typed_first_record_ = first_record_->text();
    updating_ = false;
    setLakeYaml(s.lake_yaml);
}

// The typed text is saved only when lake.yaml starts to give the date and put back only when it
// stops. With "2001-05-01 00:00" typed, a start of 2003-01-01 replaces it in the box; a second
// good start changes the box again but not the saved text; a start that is not ok then restores
// "2001-05-01 00:00" and makes the box editable.
void ObservationPanel::setLakeYaml(const quarn::LakeYamlStart& start) {
    const bool was = lake_yaml_.ok;
    lake_yaml_ = start;
    updating_ = true;
    if (start.ok) {
        if (!was) typed_first_record_ = first_record_->text();
        first_record_->setText(start.first_record.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    } else if (was) {
        first_record_->setText(typed_first_record_);
    }
    first_record_->setReadOnly(start.ok);
    updating_ = false;
    showDateSource();
}

void ObservationPanel::showDateSource() {
    quarn::ObservationSettings s = settings();
    const QString text = s.first_record_source();
    date_source_->setText(text);
    date_source_->setToolTip(text);
    date_source_->setAccessibleName(text);
    first_record_->setAccessibleDescription(text);
}
