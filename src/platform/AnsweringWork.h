// Work that the user-interface thread must not do itself, because it may
// never end (a call into another program) or takes longer than a window may
// go without answering (decoding a huge picture). It runs on a thread of its
// own while the calling thread waits as AnsweringWait.h waits: painting and
// answering sent messages, input left queued, so the command still runs to
// its end before the next one is taken.
#pragma once

#include <windows.h>

#include <functional>

// Runs work on a thread of its own and waits for it, answering, up to the
// milliseconds (INFINITE: no bound). Returns whether it ended in time; an
// exception of the work is raised here. Work that has not ended runs on
// alone: it must hold everything it uses (capture by value, share what it
// fills in), since the caller's frame may be gone when it ends. Raises
// EOutOfResources when no thread can be started.
bool RunAnswering(std::function<void()> work, DWORD milliseconds);
