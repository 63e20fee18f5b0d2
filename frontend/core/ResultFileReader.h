// The model's result-file reader (model/run/result_file_reader.h) with the front end's Qt types:
// paths and messages as QString, texts held in a QByteArray.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "model/run/result_file_reader.h"

namespace quarn {

// Reads the rows of a result file held in memory. A byte of code 26 ends the text.
ResultRows parse_result_text(const QByteArray& text, int numbers_per_row);

// Reads the rows of a result file. Returns false, with a message naming the file, when the
// file cannot be opened or read, is no regular file (a device, a FIFO), or holds more than
// kMaxResultFileBytes bytes (InputFileGuard.h).
bool read_result_file(const QString& path, int numbers_per_row, ResultRows& rows, QString& error);

// One result file to read together with others, and what reading it gave (as
// read_result_file gives it).
struct ResultFileRead {
    QString path;
    int numbers_per_row = 0;
    bool ok = false;
    ResultRows rows;
    QString error;
};
// Reads every file of `files`, each in a thread of its own (the first in the calling one),
// and returns when all are read. An allocation failure in any of them is raised here.
void read_result_files(std::vector<ResultFileRead>& files);

}  // namespace quarn
