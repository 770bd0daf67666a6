#pragma once

// The files written aside that a terminating signal must remove before the process
// ends. This is the program's one piece of process-wide mutable state: a signal
// handler can reach nothing else. It holds a few fixed slots of paths and nothing
// more; only the real disk files use it.

namespace corvex {

// Has the file at `path` removed should SIGINT, SIGTERM, SIGHUP or SIGQUIT end the
// process before ReleaseRemovalOnSignal; the first call installs the handlers (a signal
// that was ignored when the program started stays ignored). Returns the slot to
// release, or -1 when no slot is free or the path is too long (the file is then not
// removed on a signal).
int RemoveOnSignal(const char* path);
// The file of the slot is no longer removed on a signal (it was renamed or removed).
void ReleaseRemovalOnSignal(int slot);
// Removes the files recorded now, for a process that ends at once some other way.
// Async-signal-safe, allocates nothing.
void RemoveFilesWrittenAside();

}  // namespace corvex
