// Small helpers that place the main window's controls at fixed positions, each with its
// object name and an accessible name equal to its visible label or caption.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace form {

inline QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = -1, int h = 17) {
    auto* l = new QLabel(text, parent);
    l->setAccessibleName(text);
    if (w < 0) {
        l->adjustSize();
        w = l->width();
    }
    l->setGeometry(x, y, w, h);
    return l;
}

// An edit box with a label left of it (or none when `caption` is empty).
inline QLineEdit* edit(QWidget* parent, const char* object_name, const QString& caption,
                       const QString& text, const QRect& box, int label_x = -1) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(object_name));
    e->setAccessibleName(caption.isEmpty() ? QString::fromLatin1(object_name) : caption);
    e->setGeometry(box);
    if (!caption.isEmpty() && label_x >= 0) {
        QLabel* l = label(parent, caption, label_x, box.y() + 2, box.x() - label_x - 4);
        l->setBuddy(e);
    }
    return e;
}

inline QPushButton* button(QWidget* parent, const char* object_name, const QString& caption,
                           const QRect& box) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(object_name));
    b->setAccessibleName(caption);
    b->setGeometry(box);
    return b;
}

}  // namespace form
