// What a platform error says, for tests that compare texts.
#pragma once

#include <functional>
#include <string>

#include "base/Errors.h"

// The message of the platform error that action raises, or "no error".
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EPlatformError& error) {
        return error.what();
    }
    return "no error";
}
