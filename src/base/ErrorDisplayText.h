// The text the default error display shows for an error.
#pragma once

#include <exception>
#include <string>

// The message with a full stop after it, unless it already ends in a
// character from space (0x20) to the full stop (0x2E).
std::string ErrorDisplayText(const std::string& message);

// What the display says of an error, before the full stop: a platform
// error's own message; for running out of memory the platform's text,
// wherever it came from (a container, a string); and one Japanese text for
// every fault of the program itself (EProgramFault, the standard library's
// logic errors, anything else), whose English detail is no text for a user.
std::string ErrorDisplayMessage(const std::exception& error);
