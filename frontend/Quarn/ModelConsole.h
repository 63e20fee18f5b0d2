// The console window of a program started from the main window (the model or the checker):
// its lines as they come, a progress bar from its "Quarn: time step = " lines, an Enter
// button that answers its pauses, and at the end whether it finished or stopped, and why.
#pragma once

#include <QPointer>
#include <QProcess>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quarn {

// How a console reads its program's lines beyond showing them.
struct ConsoleOptions {
    QStringList arguments;
    // Progress from "Quarn: time step = " lines against this many steps (0: none).
    int expected_steps = 0;
    // Progress from "done/total" (or "nn%") lines instead.
    bool fraction_progress = false;
    // The line without which an end with exit status 0 still counts as stopped.
    QString finish_line;
    // The program is the checker: it ends with its verdict line, whatever its exit status.
    bool checker = false;
};

class ModelConsole : public QWidget {
    Q_OBJECT
public:
    enum class Outcome { Running, Finished, Stopped };

    // Starts `program` with the options' arguments in the current working folder.
    ModelConsole(const QString& program, const ConsoleOptions& options, QWidget* parent = nullptr);

    // Starts `program` with no arguments in the current working folder. expected_steps > 0
    // shows the progress against that many steps; finish_line, when not empty, is the line
    // without which an end with exit status 0 still counts as stopped.
    ModelConsole(const QString& program, int expected_steps, const QString& finish_line,
                 QWidget* parent = nullptr);
    // A program still running is left to run to its end: its channels are let go, not killed.
    ~ModelConsole() override;

    Outcome outcome() const { return outcome_; }
    QString statusText() const;
    QString outputText() const;
    int progressValue() const;
    int progressMaximum() const;
    QString programPath() const { return program_; }

    // Writes one line end to the program's input (answers a pause).
    void pressEnter();
    // Lets the running program go on alone: its input ends, its output is no longer shown.
    void detach();
    // The control that opened the console (RUN, Check Data): the Enter button, Escape and
    // closing the console give the focus back to it.
    void setReturnFocus(QWidget* control) { return_focus_ = control; }
    QWidget* returnFocus() const { return return_focus_; }

signals:
    void ended();

protected:
    // Closing the window hides it; the program's input is closed so that a pause nobody can
    // answer any more does not hold the run.
    void closeEvent(QCloseEvent* event) override;
    // Escape gives the focus back to the control that opened the console.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void readOutput();
    void takeLine(const QString& line);
    void showProgressLine();
    void onFinished(int exit_code, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void end(Outcome outcome, const QString& why);
    void setStatus(const QString& text);

    QString program_;
    QString finish_line_;
    ConsoleOptions options_;
    QString verdict_;          // the checker's verdict, once its line came
    QStringList error_lines_;  // the checker's " ERROR: " lines
    QProcess* process_;
    QPlainTextEdit* text_;
    QProgressBar* progress_;
    QPushButton* enter_;
    QLabel* status_;
    QByteArray pending_;  // output after the last line end
    bool finish_seen_ = false;
    bool last_line_is_progress_ = false;
    QString progress_line_;  // newest progress line not shown yet
    int progress_step_ = 0;
    Outcome outcome_ = Outcome::Running;
    QPointer<QWidget> return_focus_;
};

// The step number of a "Quarn: time step = " line, or -1 for any other line.
int progress_step_of_line(const QString& line);

}  // namespace quarn
