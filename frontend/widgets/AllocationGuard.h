// Runs one button's work so that an allocation failure inside it (std::bad_alloc: a file, a
// table or a conversion too large for the memory left) ends that work with a message instead
// of ending the program.
#pragma once

#include <QString>
#include <new>

#include "frontend/widgets/UserDialogs.h"

namespace quarn {

// The warning after an allocation failure inside `operation` (a button's caption).
inline QString out_of_memory_message(const QString& operation) {
    return QStringLiteral("Not enough memory for %1: the operation was stopped.").arg(operation);
}

// Runs `work()`. True when it ran to its end; false when an allocation failed inside it, after
// the warning naming `operation` has been shown. What the work had done before stays done.
template <class Work>
bool run_guarded(QWidget* parent, const QString& operation, Work&& work) {
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        dialogs().warning(parent, out_of_memory_message(operation));
        return false;
    }
}

}  // namespace quarn
