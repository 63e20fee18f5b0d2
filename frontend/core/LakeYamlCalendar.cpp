// The first record's date from lake.yaml's `time: start` and its offset.
// The model's headers before Qt's: Qt's keyword macros ("slots") would clash with its names.
#include "model/lake_config/lake_config.h"
#include "model/support/input_error.h"
// clang-format off
#include "frontend/core/LakeYamlCalendar.h"
// clang-format on

#include <QDir>
#include <QFileInfo>

namespace quarn {

QString lake_yaml_path(const QString& par_file_path) {
    return QFileInfo(par_file_path).absoluteDir().filePath(QStringLiteral("lake.yaml"));
}

LakeYamlStart read_lake_yaml_start(const QString& par_file_path) {
    LakeYamlStart s;
    s.path = lake_yaml_path(par_file_path);
    s.present = QFileInfo(s.path).isFile();
    if (!s.present) return s;
    try {
        const LakeConfig config = read_lake_config(s.path.toStdString());
        // The offset of the written stamps at the first step: the time zone's when one is
        // given (daylight saving included), else the fixed one.
        s.utc_offset_minutes = config.time_axis(1).offset_at(config.start);
        s.first_record = QDateTime::fromSecsSinceEpoch(
            config.start + static_cast<std::int64_t>(s.utc_offset_minutes) * 60, Qt::UTC);
        s.ok = true;
    } catch (const InputError& e) {
        s.problem = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        s.problem = QStringLiteral("%1: %2").arg(s.path, QString::fromStdString(e.what()));
    }
    return s;
}

}  // namespace quarn
