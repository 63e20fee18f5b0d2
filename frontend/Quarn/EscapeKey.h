// Whether the Escape key is held down, for the long reading loops that poll it. The key's
// state follows the key events the application receives; a loop lets them in by processing
// pending events before it asks.
#pragma once

#include <QObject>

namespace quarn {

class EscapeKeyWatch : public QObject {
    Q_OBJECT
public:
    // Watches the key events of the whole application from now on.
    explicit EscapeKeyWatch(QObject* parent = nullptr);
    ~EscapeKeyWatch() override;

    // Lets pending events in, then tells whether Escape is down.
    bool poll();
    bool isDown() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool down_ = false;
};

}  // namespace quarn
