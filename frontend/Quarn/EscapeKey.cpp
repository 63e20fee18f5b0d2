// Escape key state from the application's key events.
#include "frontend/Quarn/EscapeKey.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace quarn {

EscapeKeyWatch::EscapeKeyWatch(QObject* parent) : QObject(parent) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

EscapeKeyWatch::~EscapeKeyWatch() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool EscapeKeyWatch::poll() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return down_;
}

bool EscapeKeyWatch::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                down_ = event->type() == QEvent::KeyPress;
            break;
        case QEvent::ApplicationDeactivate:
            // A release while another application has the keyboard never reaches us.
            down_ = false;
            break;
        default:
            break;
    }
    return false;
}

}  // namespace quarn
