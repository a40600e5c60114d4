// The text the default error display shows for an error.
#pragma once

#include <exception>
#include <string>

// The message with a full stop after it, unless it already ends in a
// character from space (0x20) to the full stop (0x2E).
std::string ErrorDisplayText(const std::string& message);

// The text as a box on the screen can show it. The system's box breaks lines
// only between words, so one long word (a path of thousands of characters)
// would make it wider than any screen: a word wider than a line (100 narrow
// characters; a wide one, from U+1100 on, counts twice) is broken into lines
// of that width, and of a word longer than eight lines the first four and
// the last three are kept with a line "…" between them. Everything else of
// the text stays as it was.
std::string FittedForBox(const std::string& text);

// What the display says of an error, before the full stop: a platform
// error's own message; for running out of memory the platform's text,
// wherever it came from (a container, a string); and one Japanese text for
// every fault of the program itself (EProgramFault, the standard library's
// logic errors, anything else), whose English detail is no text for a user.
std::string ErrorDisplayMessage(const std::exception& error);
