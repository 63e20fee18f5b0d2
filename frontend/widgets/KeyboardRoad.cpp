// Tables that Tab leaves, page tabs that answer Space and Enter, focus handed back.
#include "frontend/widgets/KeyboardRoad.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <functional>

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

namespace {

// The pages a widget lies on: each stacked widget above it with the page holding it.
using PagePath = QList<std::pair<const QStackedWidget*, const QWidget*>>;

PagePath page_path(const QWidget* w) {
    PagePath path;
    for (const QWidget *child = w, *parent = w->parentWidget(); parent;
         child = parent, parent = parent->parentWidget())
        if (const auto* stack = qobject_cast<const QStackedWidget*>(parent))
            path.append({stack, child});
    return path;
}

// Two controls can be on screen together unless they lie on different pages of one stack.
bool together(const PagePath& a, const PagePath& b) {
    for (const auto& [stack, page] : a)
        for (const auto& [other_stack, other_page] : b)
            if (stack == other_stack && page != other_page) return false;
    return true;
}

// The letter a caption marks ("&Run" -> 'r'), 0 when none ("&&" is a plain "&").
QChar marked_letter(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}

struct Caption {
    PagePath path;
    QString text;
    std::function<void(const QString&)> set;
    QChar letter;
    bool fixed = false;  // marked in its own caption
};

}  // namespace

void assign_mnemonics(QWidget* root) {
    QList<Caption> captions;
    // Page tabs first, as they stand on screen longest; then the push buttons.
    for (QTabWidget* pages : root->findChildren<QTabWidget*>()) {
        const PagePath path = page_path(pages);
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->widget(i) && pages->widget(i)->accessibleName().isEmpty())
                pages->widget(i)->setAccessibleName(pages->tabText(i));
            captions.append({path,
                             pages->tabText(i),
                             [pages, i](const QString& t) { pages->setTabText(i, t); },
                             {}});
        }
    }
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (b->isHidden() || b->text().isEmpty() ||
            b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (b->accessibleName().isEmpty()) b->setAccessibleName(b->text());
        captions.append({page_path(b), b->text(), [b](const QString& t) { b->setText(t); }, {}});
    }
    // Captions with fewer letters to choose from choose first ("HELP" before "in details").
    auto letters = [](const QString& text) {
        QSet<QChar> set;
        for (QChar c : text)
            if (c.isLetterOrNumber() && c.unicode() <= 127) set.insert(c.toLower());
        return set.size();
    };
    std::stable_sort(captions.begin(), captions.end(), [&](const Caption& a, const Caption& b) {
        return letters(a.text) < letters(b.text);
    });
    // Marked captions keep their letters.
    for (Caption& c : captions) {
        c.letter = marked_letter(c.text);
        c.fixed = !c.letter.isNull();
    }
    auto holders = [&captions](const Caption& c, QChar letter) {
        QList<Caption*> out;
        for (Caption& other : captions)
            if (&other != &c && other.letter == letter && together(c.path, other.path))
                out.append(&other);
        return out;
    };
    // The letters of a caption, word starts first.
    auto candidates = [](const QString& text) {
        QList<QChar> out;
        for (int pass = 0; pass < 2; ++pass)
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar ch = text[i];
                if (!ch.isLetterOrNumber() || ch.unicode() > 127) continue;
                const bool word_start = i == 0 || !text[i - 1].isLetterOrNumber();
                if ((pass == 0) != word_start) continue;
                if (!out.contains(ch.toLower())) out.append(ch.toLower());
            }
        return out;
    };
    for (Caption& c : captions) {
        if (!c.letter.isNull()) continue;
        for (QChar l : candidates(c.text))
            if (holders(c, l).isEmpty()) {
                c.letter = l;
                break;
            }
        if (!c.letter.isNull()) continue;
        // None free: move the holders of one of its letters to free letters of their own.
        for (QChar l : candidates(c.text)) {
            const QList<Caption*> in_the_way = holders(c, l);
            QList<std::pair<Caption*, QChar>> moves;
            for (Caption* h : in_the_way) {
                if (h->fixed) break;
                for (QChar other : candidates(h->text)) {
                    if (other == l) continue;
                    bool free = holders(*h, other).isEmpty();
                    for (const auto& [moved, letter] : moves)
                        free = free && !(letter == other && together(moved->path, h->path));
                    if (free) {
                        moves.append({h, other});
                        break;
                    }
                }
                if (moves.isEmpty() || moves.last().first != h) break;
            }
            if (moves.size() != in_the_way.size()) continue;
            for (const auto& [moved, letter] : moves) moved->letter = letter;
            c.letter = l;
            break;
        }
    }
    for (Caption& c : captions) {
        if (c.fixed || c.letter.isNull()) continue;
        // The letter's first word start, else its first place.
        qsizetype chosen = -1;
        for (int pass = 0; pass < 2 && chosen < 0; ++pass)
            for (qsizetype i = 0; i < c.text.size() && chosen < 0; ++i) {
                const bool word_start = i == 0 || !c.text[i - 1].isLetterOrNumber();
                if (c.text[i].toLower() == c.letter && (pass == 1 || word_start)) chosen = i;
            }
        QString text = c.text;
        text.replace(QLatin1String("&"), QLatin1String("&&"));
        // Doubling the ampersands before the letter moves it on by their number.
        qsizetype at = chosen;
        for (qsizetype i = 0; i < chosen; ++i)
            if (c.text[i] == QLatin1Char('&')) ++at;
        text.insert(at, QLatin1Char('&'));
        c.set(text);
    }
}

}  // namespace quarn
