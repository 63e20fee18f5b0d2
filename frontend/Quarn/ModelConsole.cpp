// Console window of a started program.
#include "frontend/Quarn/ModelConsole.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "frontend/core/ConsoleLines.h"
#include "frontend/widgets/KeyboardRoad.h"

namespace quarn {
namespace {

// Runs a program through QProcess and shows its output in a window of its own. The constructor
// starts the program; readOutput cuts the arriving bytes into lines, and takeLine sorts them into
// progress, verdicts and plain text. onFinished or onError then chooses the outcome and hands it
// to end, which accepts only the first one. detach lets a program that is still running go on
// without the window and sets process_ to null, so later uses check for that.
const QString progress_prefix = QStringLiteral("Quarn: time step = ");
// Lines kept in the window; older ones scroll away.
constexpr int kept_lines = 5000;

}  // namespace

// The prefix may stand anywhere in the line, but the rest must be a whole number once blanks are
// trimmed. "Quarn: time step =   42" gives 42, while "Quarn: time step = 42 of 100" gives -1, the
// same as a line without the prefix.
int progress_step_of_line(const QString& line) {
    const int at = line.indexOf(progress_prefix);
    if (at < 0) return -1;
    bool ok = false;
    const int step = line.mid(at + progress_prefix.size()).trimmed().toInt(&ok);
    return ok ? step : -1;
}

// The lambda is called on the spot to fill the two options given here; the others keep their
// defaults.
ModelConsole::ModelConsole(const QString& program, int expected_steps, const QString& finish_line,
                           QWidget* parent)
    : ModelConsole(
          program,
          [&] {
              ConsoleOptions o;
              o.expected_steps = expected_steps;
              o.finish_line = finish_line;
              return o;
          }(),
          parent) {}

ModelConsole::ModelConsole(const QString& program, const ConsoleOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window),
      program_(program),
      finish_line_(options.finish_line),
      options_(options),
      process_(new QProcess(this)) {
    // When progress comes as fractions, expected_steps is ignored and the bar runs from 0 to 1
    // until the first such line brings its total.
    const int expected_steps = options.fraction_progress ? 1 : options.expected_steps;
    setObjectName(QStringLiteral("ModelConsole"));
    setWindowTitle(QStringLiteral("Console - %1").arg(QFileInfo(program).fileName()));
    // An open console does not keep the application alive once its other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 400);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("ConsoleText"));
    text_->setAccessibleName(QStringLiteral("Console output"));
    text_->setReadOnly(true);
    text_->setMaximumBlockCount(kept_lines);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ConsoleProgress"));
    progress_->setAccessibleName(QStringLiteral("Progress"));
    // At least 1, because a range of 0 to 0 would turn the bar into a busy indicator.
    progress_->setRange(0, std::max(expected_steps, 1));
    progress_->setValue(0);
    progress_->setVisible(expected_steps > 0 || options.fraction_progress);
    enter_ = new QPushButton(QStringLiteral("Enter"), this);
    enter_->setObjectName(QStringLiteral("ConsoleEnter"));
    enter_->setAccessibleName(QStringLiteral("Enter"));
    enter_->setToolTip(
        QStringLiteral("Answers the program's pause and gives the focus back (Enter)"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("ConsoleStatus"));
    status_->setAccessibleDescription(QStringLiteral("Status"));
    setStatus(QStringLiteral("Running"));
    status_->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(status_, 1);
    row->addWidget(enter_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(progress_);
    layout->addLayout(row);

    connect(enter_, &QPushButton::clicked, this, [this] {
        pressEnter();
        hand_focus_back(return_focus_);
    });
    // Error output arrives here too, since the two channels are merged below.
    connect(process_, &QProcess::readyReadStandardOutput, this, &ModelConsole::readOutput);
    connect(process_, &QProcess::finished, this, &ModelConsole::onFinished);
    connect(process_, &QProcess::errorOccurred, this, &ModelConsole::onError);

    // No arguments and no working folder of its own: it works in ours.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setProgram(program);
    process_->setArguments(options.arguments);
    // Comes after the connections and the widgets, because a failed start may be reported from
    // within this call and end() then writes to the status and the button.
    process_->start();
    assign_mnemonics(this);
}

// Without detach, a running process would be destroyed as a child of this window, which kills the
// program.
ModelConsole::~ModelConsole() { detach(); }

// Does nothing when the program has ended or was let go before, so a second call is harmless.
void ModelConsole::detach() {
    if (!process_ || process_->state() == QProcess::NotRunning) return;
    // The process object is let go without being destroyed, because destroying it would
    // kill the program. Its input ends (pauses return) and its output is read and dropped
    // for as long as this application runs; afterwards the program writes into a closed
    // pipe, which it ignores.
    QProcess* process = process_;
    process_ = nullptr;
    // Cuts the signals to this window first, so that no output or end of the program reaches an
    // object that may be gone.
    disconnect(process, nullptr, this, nullptr);
    process->setParent(nullptr);
    process->closeWriteChannel();
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process] { process->readAllStandardOutput(); });
    // With no parent left, the process object deletes itself when the program ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // The outcome is set directly and not through end(), so ended() is not emitted for a program
    // that still runs.
    if (outcome_ == Outcome::Running) {
        outcome_ = Outcome::Stopped;
        setStatus(QStringLiteral("Left running on its own; its output is no longer shown."));
        enter_->setEnabled(false);
    }
}

QString ModelConsole::statusText() const { return status_->text(); }
QString ModelConsole::outputText() const { return text_->toPlainText(); }
int ModelConsole::progressValue() const { return progress_->value(); }
int ModelConsole::progressMaximum() const { return progress_->maximum(); }

// Nothing is sent while the program is still starting or after it has ended.
void ModelConsole::pressEnter() {
    if (process_ && process_->state() == QProcess::Running) process_->write("\n");
}

// Closing the window does not stop the program. It only ends its input, so a pause waiting for a
// line returns instead of waiting for an Enter that can no longer be pressed.
void ModelConsole::closeEvent(QCloseEvent* event) {
    if (process_ && process_->state() != QProcess::NotRunning) process_->closeWriteChannel();
    event->accept();
    hand_focus_back(return_focus_);
}

// Plain Escape gives the focus back and leaves the window open; with a modifier key it is handled
// as usual.
void ModelConsole::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hand_focus_back(return_focus_);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Output arrives in pieces that need not end at a line end. With "ab\ncd" the line "ab" is taken
// and "cd" waits in pending_; a following "e\n" completes it to "cde".
void ModelConsole::readOutput() {
    if (!process_) return;
    pending_ += process_->readAllStandardOutput();
    int start = 0;
    for (int nl = pending_.indexOf('\n'); nl >= 0; nl = pending_.indexOf('\n', start)) {
        QByteArray line = pending_.mid(start, nl - start);
        if (line.endsWith('\r')) line.chop(1);
        // Decoding whole lines only keeps a character of several bytes intact when two reads split
        // it.
        takeLine(QString::fromLocal8Bit(line));
        start = nl + 1;
    }
    pending_.remove(0, start);
    // Shows the last progress line of this batch, which takeLine has only held back.
    showProgressLine();
}

void ModelConsole::takeLine(const QString& line) {
    // The whole line must equal the finish line, apart from blanks at its ends.
    if (!finish_line_.isEmpty() && line.trimmed() == finish_line_) finish_seen_ = true;
    if (options_.checker) {
        const QString verdict = verdict_of_line(line);
        // A later verdict replaces an earlier one.
        if (!verdict.isEmpty()) verdict_ = verdict;
        if (line.trimmed().startsWith(QStringLiteral("ERROR: "))) error_lines_.append(line);
    }
    int done = 0;
    int total = 0;
    // The range is set before the value, since the bar ignores a value outside its range. The line
    // itself goes on and is shown as text.
    if (options_.fraction_progress && fraction_progress_of_line(line, done, total)) {
        progress_->setRange(0, total);
        progress_->setValue(done);
    }
    const int step = progress_step_of_line(line);
    if (step >= 0) {
        // Of a run of progress lines only the last is shown, so the window keeps up with a
        // fast run.
        progress_line_ = line;
        progress_step_ = step;
        return;
    }
    // The held progress line must go in before this one to keep the program's order. Clearing the
    // flag then makes the next progress line start a new row instead of overwriting this text.
    showProgressLine();
    last_line_is_progress_ = false;
    text_->appendPlainText(line);
}

// Steps 1, 2 and 3 in one read show only 3; step 4 in the next read replaces it in the same row.
// With no line held, nothing happens.
void ModelConsole::showProgressLine() {
    if (progress_line_.isEmpty()) return;
    // A step above the expected count fills the bar, 120 of 100 giving 100; without the limit the
    // bar would ignore it and stay behind.
    progress_->setValue(std::min(progress_step_, progress_->maximum()));
    if (last_line_is_progress_) {
        // The newest progress line takes the place of the one before.
        QTextCursor cursor(text_->document()->lastBlock());
        // Selects the last row from start to end, so that the insertion replaces it and adds no
        // new row.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(progress_line_);
    } else {
        text_->appendPlainText(progress_line_);
    }
    last_line_is_progress_ = true;
    progress_line_.clear();
}

// Takes in the remaining output before judging, because the verdict or the finish line may be in
// it. The tests run in order: a checker's verdict outranks a nonzero exit status but not a crash,
// and a crash comes before the exit status, which means nothing after one.
void ModelConsole::onFinished(int exit_code, QProcess::ExitStatus status) {
    readOutput();
    // The last line may lack its line break and would otherwise stay in pending_.
    if (!pending_.isEmpty()) {
        takeLine(QString::fromLocal8Bit(pending_));
        pending_.clear();
    }
    showProgressLine();
    if (options_.checker && !verdict_.isEmpty() && status == QProcess::NormalExit) {
        // The checker's exit status only repeats its verdict.
        end(Outcome::Finished, checker_end_status(verdict_, error_lines_));
    } else if (status == QProcess::CrashExit) {
        end(Outcome::Stopped, QStringLiteral("Stopped: the program crashed."));
    } else if (exit_code != 0) {
        end(Outcome::Stopped,
            QStringLiteral("Stopped: the program ended with exit status %1.").arg(exit_code));
    } else if (!finish_line_.isEmpty() && !finish_seen_) {
        // Exit status 0 is not enough when a finish line was asked for and never came.
        end(Outcome::Stopped,
            QStringLiteral("Stopped: the program ended without \"%1\" (see its last lines).")
                .arg(finish_line_));
    } else {
        end(Outcome::Finished,
            finish_line_.isEmpty()
                ? QStringLiteral("Finished (exit status 0).")
                : QStringLiteral("Finished: \"%1\", exit status 0.").arg(finish_line_));
    }
}

// Only a failed start is handled, because finished is not emitted then. After a crash it is, and
// onFinished reports that.
void ModelConsole::onError(QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    end(Outcome::Stopped, QStringLiteral("Stopped: the program could not be started: %1")
                              .arg(process_ ? process_->errorString() : QString()));
}

// The first outcome stands, and later calls change nothing. A stopped run leaves the bar where it
// was; a finished one fills it. The signal comes last, so its receivers find the final status.
void ModelConsole::end(Outcome outcome, const QString& why) {
    if (outcome_ != Outcome::Running) return;
    outcome_ = outcome;
    setStatus(why);
    enter_->setEnabled(false);
    if (outcome == Outcome::Finished) progress_->setValue(progress_->maximum());
    emit ended();
}

void ModelConsole::setStatus(const QString& text) {
    status_->setText(text);
    // Screen readers read the status itself, not only that there is one.
    status_->setAccessibleName(text);
}

}  // namespace quarn
