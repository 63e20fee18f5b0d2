// Hands memory freed by a large piece of work back to the system.
#pragma once

namespace quarn {

// Returns the free pages of the heap to the system. Once a few large blocks have been freed,
// the C library keeps the next ones (the numbers of a result file, the points of a chart
// before reduction) in its heap for reuse, so without this the process would stay near its
// peak after DISPLAY or DRAW. Does nothing where the C library offers no such call.
void release_free_memory();

}  // namespace quarn
