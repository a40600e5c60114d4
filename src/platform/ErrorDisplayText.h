// The text the default error display shows for an error's message.
#pragma once

#include <string>

// The message with a full stop after it, unless it already ends in a
// character from space (0x20) to the full stop (0x2E).
std::string ErrorDisplayText(const std::string& message);
