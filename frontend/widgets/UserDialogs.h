// The one seam through which the front end shows message boxes and file dialogs.
// Tests install a RecordingDialogs so that no test ever blocks on a modal dialog.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace quarn {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // Plain box with an OK button.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // Warning box with an OK button.
    virtual void warning(QWidget* parent, const QString& text) = 0;
    // Open-file dialog; returns the chosen path, or an empty text on Cancel.
    virtual QString open_file(QWidget* parent, const QString& caption, const QString& folder,
                              const QString& filter) = 0;
    // Save dialog with a proposed name; returns the chosen path, or an empty text on Cancel.
    virtual QString save_file(QWidget* parent, const QString& caption, const QString& proposed,
                              const QString& filter) = 0;
    // A question with Yes and Cancel, Cancel the default; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& text) = 0;
    // Hands a file or web address to the desktop (its browser or viewer); false when nothing
    // took it.
    virtual bool open_url(const QUrl& url) = 0;
};

// The dialogs in use: the real ones unless a test installed others.
UserDialogs& dialogs();
// Install other dialogs (not owned; must outlive their use); nullptr restores the real ones.
void set_dialogs(UserDialogs* replacement);

// Records every box shown and answers file dialogs from queues (empty queue: Cancel).
class RecordingDialogs : public UserDialogs {
public:
    struct Shown {
        enum Kind { Message, Warning } kind;
        QString text;
    };

    void message(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    QString open_file(QWidget* parent, const QString& caption, const QString& folder,
                      const QString& filter) override;
    QString save_file(QWidget* parent, const QString& caption, const QString& proposed,
                      const QString& filter) override;
    bool confirm(QWidget* parent, const QString& title, const QString& text) override;
    bool open_url(const QUrl& url) override;

    QList<Shown> shown;            // every box, in order
    QStringList open_answers;      // answers for open_file, taken from the front
    QStringList save_answers;      // answers for save_file, taken from the front
    QStringList save_proposals;    // the proposed names the save dialogs were given
    QList<bool> confirm_answers;   // answers for confirm, from the front (empty: Cancel)
    QStringList questions;         // the texts of the questions asked
    QList<QUrl> opened_urls;       // every address handed to the desktop
    bool open_url_result = false;  // what the desktop answers (false: nothing opened it)

    // Texts of all boxes shown, in order.
    QStringList texts() const;
    // Forget what was shown.
    void clear() { shown.clear(); }
};

// Installs a RecordingDialogs for the lifetime of the guard.
class ScopedRecordingDialogs {
public:
    ScopedRecordingDialogs() { set_dialogs(&recorder); }
    ~ScopedRecordingDialogs() { set_dialogs(nullptr); }
    ScopedRecordingDialogs(const ScopedRecordingDialogs&) = delete;
    ScopedRecordingDialogs& operator=(const ScopedRecordingDialogs&) = delete;
    RecordingDialogs recorder;
};

}  // namespace quarn
