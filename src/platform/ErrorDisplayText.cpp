/*
 * Ends a message in a full stop: "Done!" stays, "Done" gets one.
 */
#include "platform/ErrorDisplayText.h"

std::string ErrorDisplayText(const std::string& message) {
    const bool endsInPunctuation =
        !message.empty() && message.back() >= 0x20 && message.back() <= 0x2E;
    return endsInPunctuation ? message : message + ".";
}
