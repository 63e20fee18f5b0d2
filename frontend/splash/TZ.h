// TZ: the splash window shown at start-up when "Screen logo at startup" is ticked.
#pragma once

#include <QWidget>

class TZ : public QWidget {
    Q_OBJECT
public:
    // A frameless window kept above the others, centred on the desktop, 515 x 386.
    explicit TZ(QWidget* owner = nullptr);
};
