// Error classes of the platform layer. Each carries the text the user sees, in
// UTF-8; the Windows side converts it when it shows the error. This header is
// portable: the image code uses it and is tested on Linux.
#pragma once

#include <stdexcept>
#include <string>

// Every error the platform raises. Commands never catch these; the
// application's default error display shows the message.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Memory (or address space) cannot hold what was asked for.
class EOutOfMemory : public EPlatformError {
public:
    EOutOfMemory();
};
