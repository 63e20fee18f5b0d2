// Splash window: a lake picture, a profile picture and the program name.
#include "frontend/splash/TZ.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

// The pictures live in a resource of the window library, which must be registered by hand.
static void register_splash_pictures() { Q_INIT_RESOURCE(TZ); }

namespace {

// A label showing a picture scaled into its rectangle, proportions kept.
QLabel* picture(QWidget* parent, const QString& resource, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(
        QPixmap(resource).scaled(place.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
}

}  // namespace

TZ::TZ(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Z"));
    setAccessibleName(QStringLiteral("Quarn  ...."));
    setFixedSize(515, 386);
    register_splash_pictures();
    QLabel* lake = picture(this, QStringLiteral(":/splash/splash_lake.jpg"), rect());
    lake->setObjectName(QStringLiteral("Image1"));
    QLabel* profile =
        picture(this, QStringLiteral(":/splash/splash_profile.png"), QRect(141, 48, 223, 153));
    profile->setObjectName(QStringLiteral("Image2"));
    auto* title = new QLabel(QStringLiteral("Quarn  ...."), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAccessibleName(QStringLiteral("Quarn  ...."));
    title->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(47);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    title->move(269, 257);
    title->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
