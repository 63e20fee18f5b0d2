// The frame of the chart windows over the last DISPLAY.
#include "frontend/charts/DisplayedRunWindow.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "frontend/widgets/UserDialogs.h"

namespace quarn {

// Takes over the displayed run for the window's lifetime and leaves the content to the subclass,
// which lays out its chart once with addSidePanel and ties its save button to its own writer with
// connectSave. Closing deletes the window, so it must be created with new and not be used
// afterwards.
DisplayedRunWindow::DisplayedRunWindow(DisplayedRun run, const QString& object_name,
                                       const QString& title, QSize size, QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(std::move(run.model)),
      observed_(std::move(run.observed)),
      calendar_(std::move(run.calendar)) {
    setObjectName(object_name);
    setWindowTitle(title);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_DeleteOnClose, true);
    resize(size);
}

QWidget* DisplayedRunWindow::addSidePanel(QWidget* chart, int width) {
    auto* side = new QWidget(this);
    side->setFixedWidth(width);
    // The layout goes on the window itself, which can hold only one, so this is for a single call
    // per window.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart, 1);
    layout->addWidget(side);
    return side;
}

void DisplayedRunWindow::connectSave(QPushButton* save, const QString& file_name,
                                     std::function<bool(const QString&)> write) {
    connect(save, &QPushButton::clicked, this, [this, file_name, write = std::move(write)] {
        const QString path =
            dialogs().save_file(this, QStringLiteral("Save the chart"), file_name,
                                QStringLiteral("PNG images (*.png);;PDF documents (*.pdf)"));
        // An empty path ends the save quietly, with neither a write nor a warning.
        if (!path.isEmpty() && !write(path))
            dialogs().warning(this, QStringLiteral("Cannot write the file \"%1\".").arg(path));
    });
}

}  // namespace quarn
