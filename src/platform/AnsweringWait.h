// Waits that keep the program's windows answering. The one user-interface
// thread may have to wait (for another program to let go of a file, for a
// worker thread to finish), but Windows counts a window as not responding
// once its thread has taken no message for 5 s, and then offers to end the
// program. These waits paint the thread's windows and answer the messages
// other threads and programs send them; input and posted commands stay
// queued, so a command still runs to its end before the next one is taken.
#pragma once

#include <windows.h>

// Waits until the handle is signalled or the milliseconds have passed
// (INFINITE: no bound). Returns whether the handle was signalled.
bool WaitAnswering(HANDLE handle, DWORD milliseconds);

// Lets the milliseconds pass, answering meanwhile.
void PauseAnswering(DWORD milliseconds);

// Paints what waits to be painted and answers what was sent, now.
void AnswerPending();

// Whether one of these waits of the calling thread is in progress. A window
// that a sent message would end (WM_CLOSE, the end of the session) puts that
// off while one is: the command that waits still needs the window.
bool AnsweringWaitInProgress();
