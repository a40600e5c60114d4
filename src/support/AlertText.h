// The texts of an alert box that do not depend on the window system.
#pragma once

#include <string>
#include <vector>

// What Ctrl+C in an alert box puts on the clipboard: caption, message and
// button captions between lines of 27 dashes, each line ending in CR LF.
std::string AlertClipboardText(const std::string& caption, const std::string& message,
                               const std::vector<std::string>& buttons);
