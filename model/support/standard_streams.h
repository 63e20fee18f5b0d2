// Start-up care of the standard streams of the console programs.
#pragma once

namespace quarn {

// Opens the null device (read-write) on each of standard input, output and error that is
// closed, so that
// no file the program opens later takes descriptor 0, 1 or 2 (console lines would go into it).
// Call first thing in main. Returns false when the null device cannot be opened.
bool reopen_closed_standard_streams();

}  // namespace quarn
