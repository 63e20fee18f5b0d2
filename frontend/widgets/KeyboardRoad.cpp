// Tables that Tab leaves, page tabs that answer Space and Enter, focus handed back.
#include "frontend/widgets/KeyboardRoad.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace quarn {
namespace {

bool takes_tab_focus(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
           !w->focusProxy();
}

// Space, Enter and Return on a page tab: into the page.
class PageTabKeys : public QObject {
public:
    PageTabKeys(QTabWidget* pages, QObject* parent) : QObject(parent), pages_(pages) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        // Tabs standing one above the other answer Up and Down as well as Left and Right.
        const QTabWidget::TabPosition side = pages_->tabPosition();
        if ((side == QTabWidget::West || side == QTabWidget::East) &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            const int step = key->key() == Qt::Key_Up ? -1 : 1;
            for (int i = pages_->currentIndex() + step; i >= 0 && i < pages_->count(); i += step)
                if (pages_->isTabEnabled(i)) {
                    pages_->setCurrentIndex(i);
                    break;
                }
            return true;
        }
        if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Return &&
            key->key() != Qt::Key_Enter)
            return false;
        if (QWidget* page = pages_->currentWidget()) focus_first_control(page);
        return true;
    }

private:
    QTabWidget* pages_;
};

}  // namespace

bool focus_first_control(QWidget* page) {
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !takes_tab_focus(w)) continue;
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void hand_focus_back(QWidget* target) {
    if (!target) return;
    QWidget* window = target->window();
    window->activateWindow();
    window->raise();
    for (QWidget* w = target; w; w = w->nextInFocusChain()) {
        if (w->window() == window && takes_tab_focus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (w->nextInFocusChain() == target) break;
    }
}

void install_keyboard_road(QWidget* root) {
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>())
        view->setTabKeyNavigation(false);
    for (QTabWidget* pages : root->findChildren<QTabWidget*>())
        pages->tabBar()->installEventFilter(new PageTabKeys(pages, pages));
}

}  // namespace quarn
