// The date of the first record from a "lake.yaml" beside "par.inf": read with the lake
// configuration's own reader, so the window, the programs and Python take one calendar.
#pragma once

#include <QDateTime>
#include <QString>

namespace quarn {

struct LakeYamlStart {
    QString path;          // of the lake.yaml looked for
    bool present = false;  // the file is there
    bool ok = false;       // and it was read: the fields below hold
    // The first step on the run's own clock (start plus its UTC offset), as the calendar keeps
    // dates: a QDateTime in UTC whose fields are the clock's.
    QDateTime first_record;
    int utc_offset_minutes = 0;  // of that clock at the first step [minutes east of UTC]
    QString problem;             // "file:line: what" when present but not read
};

// "lake.yaml" in the folder of the parameter file par_file_path.
QString lake_yaml_path(const QString& par_file_path);

// Looks for and reads the lake.yaml beside par_file_path.
LakeYamlStart read_lake_yaml_start(const QString& par_file_path);

}  // namespace quarn
