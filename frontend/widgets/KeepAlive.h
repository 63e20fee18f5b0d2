// Lets the window repaint during a long loop, at most every 50 ms. User input waits until
// the operation has ended, so nothing else starts in the middle of it.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace quarn {

class KeepAlive {
public:
    KeepAlive() { clock_.start(); }
    // Called once per record or row: handles the pending events when 50 ms have passed.
    void operator()() {
        if (clock_.elapsed() < 50) return;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        clock_.restart();
    }

private:
    QElapsedTimer clock_;
};

}  // namespace quarn
