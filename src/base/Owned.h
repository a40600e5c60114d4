// One move-only owner per kind of handle, released on every path. The traits
// say what an empty handle is and how one is freed. release() hands the
// handle to someone else (the clipboard, say) once they have taken it. The
// members are spelled as the standard library's owners spell theirs.
#pragma once

#include <utility>

template <typename THandle, typename TTraits> class TOwned {
public:
    TOwned() = default;
    explicit TOwned(THandle handle) : FHandle(handle) {}
    ~TOwned() { close(); }
    TOwned(TOwned&& other) noexcept : FHandle(other.release()) {}
    TOwned& operator=(TOwned&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;

    THandle get() const { return FHandle; }
    bool valid() const { return FHandle != TTraits::Invalid(); }
    explicit operator bool() const { return valid(); }
    THandle release() { return std::exchange(FHandle, TTraits::Invalid()); }
    void reset(THandle handle = TTraits::Invalid()) {
        close();
        FHandle = handle;
    }
    // Frees the handle now; false when the system reports an error in doing so.
    bool close() { return !valid() || TTraits::Free(release()); }

private:
    THandle FHandle = TTraits::Invalid();
};
