// Owns a Win32 file handle; move-only, closed on every path.
#pragma once

#include <windows.h>

#include <utility>

class TFileHandle {
public:
    TFileHandle() = default;
    explicit TFileHandle(HANDLE handle) : FHandle(handle) {}
    ~TFileHandle() { Close(); }
    TFileHandle(TFileHandle&& other) noexcept : FHandle(other.release()) {}
    TFileHandle& operator=(TFileHandle&& other) noexcept {
        if (this != &other) {
            Close();
            FHandle = other.release();
        }
        return *this;
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return FHandle; }
    HANDLE release() { return std::exchange(FHandle, INVALID_HANDLE_VALUE); }
    // Closes now; false when the system reports an error.
    bool Close() { return !Valid() || CloseHandle(release()) != 0; }

private:
    HANDLE FHandle = INVALID_HANDLE_VALUE;
};
