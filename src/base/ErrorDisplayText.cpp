#include "base/ErrorDisplayText.h"

#include <new>

#include "base/Errors.h"

std::string ErrorDisplayText(const std::string& message) {
    const bool endsInPunctuation =
        !message.empty() && message.back() >= 0x20 && message.back() <= 0x2E;
    return endsInPunctuation ? message : message + ".";
}

std::string ErrorDisplayMessage(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return EOutOfMemory().what();
    if (dynamic_cast<const EPlatformError*>(&error)) return error.what();
    return "内部エラーが発生しました";
}
