// Devices, FIFOs, folders and oversized files: every reader refuses them with a message naming
// the file, and none of them waits or runs on endlessly.
//
// No test here can hang even when a refusal breaks: /dev/zero is only given to readers that
// stop on their own (LOAD DATA at its longest line, "par.inf" at its size limit), and every
// FIFO has a writer that sends a few bytes and closes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <thread>

#include "frontend/core/ConverterTables.h"
#include "frontend/core/ForcingLoader.h"
#include "frontend/core/InputFileGuard.h"
#include "frontend/core/ParameterFileText.h"
#include "frontend/core/ResultFileReader.h"

using namespace quarn;

namespace {

QString fixture(const char* name) {
    return QStringLiteral(QUARN_TEST_DATA_DIR "/forcing_loader/") + QString::fromLatin1(name);
}

// A FIFO whose writer sends `data` once a reader opens it, then closes. The destructor opens
// the read end itself (without waiting), so the writer always finishes.
class BoundedFifo {
public:
    BoundedFifo(const QString& path, QByteArray data) : path_(QFile::encodeName(path)) {
        std::signal(SIGPIPE, SIG_IGN);  // a reader that closes early must not end the test
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        if (!made_) return;
        writer_ = std::thread([name = path_, data] {
            const int fd = ::open(name.constData(), O_WRONLY);  // waits for a reader
            if (fd < 0) return;
            [[maybe_unused]] const ssize_t n = ::write(fd, data.constData(), size_t(data.size()));
            ::close(fd);
        });
    }
    ~BoundedFifo() {
        if (!made_) return;
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
        writer_.join();
        if (fd >= 0) ::close(fd);
    }
    bool made() const { return made_; }

private:
    QByteArray path_;
    bool made_ = false;
    std::thread writer_;
};

// Writes `bytes` as the whole file; false when it cannot.
bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file of `size` bytes that takes no room on disk (a hole), for the size limits.
bool make_sparse_file(const QString& path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// A fresh folder holding a FIFO whose writer sends `fifo_bytes`, and a file one byte over a
// reader's size limit: what every reader with a limit must refuse.
struct FifoAndOversizedFile {
    FifoAndOversizedFile(const char* fifo_name, const QByteArray& fifo_bytes, const char* big_name,
                         qint64 limit)
        : fifo(dir.filePath(QString::fromLatin1(fifo_name))),
          big(dir.filePath(QString::fromLatin1(big_name))),
          pipe(fifo, fifo_bytes),
          big_made(make_sparse_file(big, limit + 1)) {}
    bool made() const { return dir.isValid() && pipe.made() && big_made; }

    QTemporaryDir dir;
    const QString fifo;
    const QString big;
    BoundedFifo pipe;  // ends before the folder goes
    const bool big_made;
};

}  // namespace

TEST(InputFileGuard, RefusesWhatIsNoRegularFileAndWhatIsTooLarge) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    BoundedFifo pipe(fifo, "1 2 3 4 5\n");
    ASSERT_TRUE(pipe.made());
    const QString small = dir.filePath(QStringLiteral("small.txt"));
    ASSERT_TRUE(make_sparse_file(small, 100));
    using Why = InputRefusal::Why;
    struct Case {
        QString path;
        qint64 limit;
        std::optional<Why> why;
    };
    const Case cases[] = {
        {QStringLiteral("/dev/zero"), 1000, Why::NotRegular},
        {QStringLiteral("/dev/null"), 1000, Why::NotRegular},
        {fifo, 1000, Why::NotRegular},
        {dir.path(), 1000, Why::NotRegular},
        {small, 100, std::nullopt},  // the limit itself is allowed
        {small, 99, Why::TooLarge},
        {dir.filePath(QStringLiteral("missing.txt")), 1000, std::nullopt},  // left to opening
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto refusal = refuse_input_file(c.path, c.limit);
        ASSERT_EQ(refusal.has_value(), c.why.has_value());
        if (!refusal) continue;
        EXPECT_EQ(refusal->why, *c.why);
        EXPECT_TRUE(refusal->message.startsWith(c.path + QStringLiteral(": ")))
            << refusal->message.toStdString();
    }
}

TEST(InputFileGuard, LoadDataRefusesDevicesAndFifosAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("forcing.pipe"));
    BoundedFifo pipe(fifo, "1 2 3 4 5\n");
    ASSERT_TRUE(pipe.made());
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(path.toStdString());
        ForcingBuffer buffer;
        try {
            load_forcing_file(path, kTypeAColumns, buffer);
            FAIL() << "loaded";
        } catch (const TextReadError& e) {
            EXPECT_EQ(e.kind(), TextReadError::Kind::CannotOpen);
            EXPECT_TRUE(e.message().startsWith(path + QStringLiteral(": not a regular file")))
                << e.message().toStdString();
        }
        EXPECT_TRUE(buffer.empty());
    }
}

TEST(InputFileGuard, LoadDataStopsAtALineTooLongForAForcingFile) {
    // What /dev/zero would give if it were let through: NULs without a line end.
    QByteArray bytes = "1 2 3 4 5\r\n";
    bytes += QByteArray(int(kLongestForcingLine) + 10, '\0');
    ForcingRecordReader reader = ForcingRecordReader::from_bytes(bytes, QStringLiteral("zeros"));
    ForcingBuffer buffer;
    try {
        load_forcing_records(reader, kTypeAColumns, buffer);
        FAIL() << "loaded";
    } catch (const TextReadError& e) {
        EXPECT_EQ(e.kind(), TextReadError::Kind::CannotRead);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("zeros:2: the line is longer than")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(buffer.empty());  // no half-loaded preview
}

TEST(InputFileGuard, ResultReaderRefusesFifosAndOversizedFiles) {
    const FifoAndOversizedFile files("Temperature.txt", "h\r\n1 2 3 4 5 6 7\r\n", "Flux.txt",
                                     kMaxResultFileBytes);
    ASSERT_TRUE(files.made());
    for (const QString& path : {files.fifo, files.big}) {
        ResultRows rows;
        QString error;
        EXPECT_FALSE(read_result_file(path, 7, rows, error)) << path.toStdString();
        EXPECT_TRUE(error.startsWith(path + QStringLiteral(": "))) << error.toStdString();
        EXPECT_EQ(rows.row_count, 0);
    }
}

TEST(InputFileGuard, ConverterRefusesFifosOversizedFilesAndTooManyLines) {
    const FifoAndOversizedFile files("in.pipe", "1 2 3 4 5\n", "big.txt", kMaxConverterFileBytes);
    ASSERT_TRUE(files.made());
    const QString many = files.dir.filePath(QStringLiteral("many_lines.txt"));
    ASSERT_TRUE(write_file(many, QByteArray(int(kMaxConverterInputLines) + 1, '\n')));
    struct Case {
        QString path;
        TextReadError::Kind kind;
        const char* says;
    };
    const Case cases[] = {
        {files.fifo, TextReadError::Kind::CannotOpen, "not a regular file"},
        {files.big, TextReadError::Kind::TooLarge, "bytes"},
        {many, TextReadError::Kind::TooLarge, "more than 10000000 lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        InitialTable table;
        try {
            load_initial_table(c.path, 5, table);
            FAIL() << "loaded";
        } catch (const TextReadError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_TRUE(e.message().startsWith(c.path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
        }
        EXPECT_EQ(table.rows(), 0);
    }
}

TEST(InputFileGuard, ParFileReaderRefusesDevicesFifosAndOversizedFiles) {
    const FifoAndOversizedFile files("par.inf", "9999\r\n", "big.inf", kMaxParFileBytes);
    ASSERT_TRUE(files.made());
    const QString good = files.dir.filePath(QStringLiteral("good.inf"));
    ASSERT_TRUE(write_file(good, "9999\r\n2\r\n"));
    for (const QString& path : {QStringLiteral("/dev/zero"), files.fifo, files.big}) {
        QByteArray text;
        QString error;
        EXPECT_FALSE(read_par_file_bytes(path, text, error)) << path.toStdString();
        EXPECT_TRUE(error.startsWith(path + QStringLiteral(": "))) << error.toStdString();
    }
    QByteArray text;
    QString error;
    EXPECT_TRUE(read_par_file_bytes(good, text, error)) << error.toStdString();
    EXPECT_EQ(text, QByteArray("9999\r\n2\r\n"));
}

// LOAD DATA on files whose line ends or bytes tripped the old loader (a CR-only file loaded as
// one record, so RUN made one step; a NUL byte was taken for a blank).
TEST(InputFileGuard, LoadDataFixturesCountAsTheModelReadsThem) {
    struct Case {
        const char* file;
        long long records;
        int bad_records;
        float last_wind;  // column 7 of the last record
    };
    const Case cases[] = {
        {"type_b_cr_only.txt", 3, 0, 3.5f},
        {"type_b_mixed_line_ends.txt", 4, 0, 4.0f},
        {"type_b_record_over_two_lines.txt", 3, 0, 3.5f},
        {"type_b_nul_byte_in_record_2.txt", 3, 1, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ForcingBuffer buffer;
        ForcingLoadCallbacks callbacks;
        int bad = 0;
        QString message;
        callbacks.bad_record = [&](const TextReadError& e) {
            ++bad;
            message = e.message();
        };
        EXPECT_EQ(load_forcing_file(fixture(c.file), kTypeBColumns, buffer, callbacks), c.records);
        EXPECT_EQ(bad, c.bad_records);
        ASSERT_EQ(buffer.size(), std::size_t(c.records * kTypeBColumns));
        EXPECT_EQ(*buffer.at(buffer.size() - 1), c.last_wind);
        if (c.bad_records > 0) {
            EXPECT_EQ(message, QString::fromLatin1(c.file) +
                                   QStringLiteral(":2: expected a number, found \"\\x00\" (a NUL "
                                                  "byte: this is no text file)"));
        }
    }
}
