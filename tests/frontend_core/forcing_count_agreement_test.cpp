// LOAD DATA counts the records of a forcing file exactly as the model program reads them: the
// front end's loader and the model's record reader run side by side on the same files.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "frontend/core/ForcingLoader.h"
#include "model/formats/free_form_reader.h"

namespace {

// Records the model reads from the file (every one must read: these files are all valid).
long long model_record_count(const QString& path, int columns) {
    // The same table serves both column counts: `read_record` gets `columns` beside it, so a
    // five-column call leaves v6 and v7 unused. `columns` must stay within 7, the length of both
    // this table and `values`.
    static const quarn::RecordField fields[] = {
        {"time step number", quarn::ValueKind::whole32},
        {"v2", quarn::ValueKind::real64},
        {"v3", quarn::ValueKind::real64},
        {"v4", quarn::ValueKind::real64},
        {"v5", quarn::ValueKind::real64},
        {"v6", quarn::ValueKind::real64},
        {"v7", quarn::ValueKind::real64},
    };
    quarn::FreeFormReader reader(QFile::encodeName(path).toStdString());
    double values[7] = {};
    long long records = 0;
    while (reader.read_record(fields, columns, values)) ++records;
    return records;
}

}  // namespace

// The table holds no expected counts. Each text is written to disk and the model's reader sets the
// number the loader has to reach, so a new case needs only its bytes and a column count.
TEST(ForcingCountAgreement, LoadDataCountsWhatTheModelReads) {
    struct Case {
        const char* what;
        // Built from a string literal, so it ends at the first NUL; a case with a NUL inside would
        // need an explicit length.
        QByteArray text;
        int columns;
    };
    // A record may span lines, and the next one starts on a fresh line. With 5 columns, "1 2", "3
    // 4", "5" make one record. Four lines of five values read with 7 columns make two, each taking
    // a full line and two values of the next. The byte-order mark is a literal of its own because
    // the digit 1 after \xBF would be read as part of the hex escape.
    const Case cases[] = {
        {"CR LF", "1 0 0 10.5 9 8 2.5\r\n2 100 50 11 9.5 8.5 3\r\n", 7},
        {"CR only", "1 0 0 10.5 9 8 2.5\r2 100 50 11 9.5 8.5 3\r3 1 1 1 1 1 1\r", 7},
        {"mixed CR, LF, CR LF, LF CR", "1 2 3 4 5\r2 2 3 4 5\n3 2 3 4 5\r\n4 2 3 4 5\n\r5 2 3 4 5",
         5},
        {"record over two and three lines", "1 2\r\n3 4\r\n5\r\n2 2 3 4\r\n5\r\n", 5},
        {"blank lines between and after records", "\r\n1 2 3 4 5\r\n \t\r\n\r\n2 2 3 4 5\r\n\r\n",
         5},
        {"extra values ignored", "1 2 3 4 5 6 7 8\r\n2 2 3 4 5 6 7 8 9\r\n", 5},
        {"commas and tabs separate", "1,2,3,4,5\r\n2\t2 ,3,,4 5\r\n", 5},
        {"slash ends a record early", "1 2 3 4 5\r\n2 7 /\r\n3 / 9 9\r\n/\r\n4 2 3 4 5\r\n", 5},
        {"Type A file read as Type B", "1 2 3 4 5\r\n2 2 3 4 5\r\n3 2 3 4 5\r\n4 2 3 4 5\r\n", 7},
        {"byte-order mark and no final line end",
         "\xEF\xBB\xBF"
         "1 2 3 4 5\r\n2 2 3 4 5",
         5},
        {"a line starting with Ctrl-Z ends the file", "1 2 3 4 5\r\n\x1a\r\n2 2 3 4 5\r\n", 5},
        {"only line breaks", "\r\n\r\n\n\r", 5},
        {"empty file", "", 5},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("forcing%1.txt").arg(n++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        // Closing flushes the buffered bytes; both readers open the file by its path and could
        // otherwise find it still empty.
        file.close();
        quarn::ForcingBuffer buffer;
        int bad = 0;
        quarn::ForcingLoadCallbacks callbacks;
        callbacks.bad_record = [&](const quarn::TextReadError&) { ++bad; };
        EXPECT_EQ(quarn::load_forcing_file(path, c.columns, buffer, callbacks),
                  model_record_count(path, c.columns));
        // Equal counts alone would not show this, because a record reported as bad can still be
        // counted.
        EXPECT_EQ(bad, 0);
    }
}

TEST(ForcingCountAgreement, FixtureFiles) {
    const char* const files[] = {
        "type_b_three_records.txt",   "type_b_trailing_empty_line.txt",   "type_b_cr_only.txt",
        "type_b_mixed_line_ends.txt", "type_b_record_over_two_lines.txt",
    };
    for (const char* name : files) {
        const QString path =
            QStringLiteral(QUARN_TEST_DATA_DIR "/forcing_loader/") + QString::fromLatin1(name);
        quarn::ForcingBuffer buffer;
        // No callbacks are passed here, so only the counts are compared.
        EXPECT_EQ(quarn::load_forcing_file(path, quarn::kTypeBColumns, buffer),
                  model_record_count(path, quarn::kTypeBColumns))
            << name;
    }
}
