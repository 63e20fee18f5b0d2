// The keyboard road through a window: Tab and Shift+Tab leave every table (the arrow keys
// move inside it), and Space or Enter on a page tab moves the focus onto the page's first
// control (the arrow keys choose the tab).
#pragma once

class QWidget;

namespace quarn {

// Applies both to every table and page control under `root`, present now.
void install_keyboard_road(QWidget* root);

// Gives the focus to the first control of `page` that takes it by Tab; false when none does.
bool focus_first_control(QWidget* page);

// Gives the focus back to `target` in its window, or, when it cannot take the focus now
// (disabled, hidden), to the next control of its window that can. Activates that window.
void hand_focus_back(QWidget* target);

// Gives every push button and every page tab under `root` an Alt mnemonic:
// a letter of its caption, the first letter of a word where it can, not taken by another
// control that can be on screen at the same time (controls on different pages of one tab
// widget may share a letter). Captions that carry a mnemonic keep it; explicitly hidden
// buttons and captions without a free letter get none. Accessible names stay the captions.
void assign_mnemonics(QWidget* root);

}  // namespace quarn
