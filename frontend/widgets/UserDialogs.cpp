// Real and recording message boxes and file dialogs.
#include "frontend/widgets/UserDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace quarn {
namespace {

// Dialog requests go through dialogs() to the object that the shared pointer `current` names. That
// is the modal Qt implementation by default, or a replacement put in by set_dialogs.
// RecordingDialogs opens nothing: it logs what it is asked and answers at once from lists that its
// user must fill before the code under test runs.
class RealDialogs : public UserDialogs {
public:
    void message(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
        box.exec();
    }
    void warning(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok,
                        parent);
        box.exec();
    }
    QString open_file(QWidget* parent, const QString& caption, const QString& folder,
                      const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }
    QString save_file(QWidget* parent, const QString& caption, const QString& proposed,
                      const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
    }
    bool confirm(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::Cancel,
                        parent);
        // Pressing Enter at once must not count as agreement; closing the box also gives a result
        // other than Yes, hence false.
        box.setDefaultButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Yes;
    }
    bool open_url(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

RealDialogs real_dialogs;
// Never null, because set_dialogs turns nullptr into the real object; dialogs() therefore
// dereferences it unchecked.
UserDialogs* current = &real_dialogs;

// An exhausted queue gives an empty text, the same as Cancel in a real file dialog, so an
// unprepared request ends instead of waiting.
QString take_front(QStringList& queue) { return queue.isEmpty() ? QString() : queue.takeFirst(); }

}  // namespace

UserDialogs& dialogs() { return *current; }

// The previous replacement is not remembered: nullptr goes straight back to the real dialogs, so
// nested installations do not unwind one by one.
void set_dialogs(UserDialogs* replacement) { current = replacement ? replacement : &real_dialogs; }

void RecordingDialogs::message(QWidget*, const QString& text) {
    shown.append({Shown::Message, text});
}

void RecordingDialogs::warning(QWidget*, const QString& text) {
    shown.append({Shown::Warning, text});
}

QString RecordingDialogs::open_file(QWidget*, const QString&, const QString&, const QString&) {
    return take_front(open_answers);
}

// The proposal is logged even when the answer is Cancel, so the suggested name can be checked
// without saving anything.
QString RecordingDialogs::save_file(QWidget*, const QString&, const QString& proposed,
                                    const QString&) {
    save_proposals.append(proposed);
    return take_front(save_answers);
}

// Questions are kept apart from `shown`, so texts() does not include them. The title is not
// recorded.
bool RecordingDialogs::confirm(QWidget*, const QString&, const QString& text) {
    questions.append(text);
    return confirm_answers.isEmpty() ? false : confirm_answers.takeFirst();
}

bool RecordingDialogs::open_url(const QUrl& url) {
    opened_urls.append(url);
    return open_url_result;
}

QStringList RecordingDialogs::texts() const {
    QStringList out;
    for (const Shown& s : shown) out.append(s.text);
    return out;
}

}  // namespace quarn
