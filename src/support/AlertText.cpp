/*
 * Joins an alert's caption, message and button captions into one plain text, reusing a single rule
 * string.
 */
#include "support/AlertText.h"

std::string AlertClipboardText(const std::string& caption, const std::string& message,
                               const std::vector<std::string>& buttons) {
    const std::string rule = std::string(27, '-') + "\r\n";
    std::string text = rule + caption + "\r\n" + rule + message + "\r\n" + rule;
    // The spaces follow the last caption too.
    for (const std::string& button : buttons) text += button + "   ";
    return text + "\r\n" + rule;
}
