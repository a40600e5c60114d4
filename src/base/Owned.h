// One move-only owner per kind of handle, released on every path. The traits
// say what an empty handle is and how one is freed. release() hands the
// handle to someone else (the clipboard, say) once they have taken it.
#pragma once

#include <utility>

template <typename THandle, typename TTraits> class TOwned {
public:
    TOwned() = default;
    explicit TOwned(THandle handle) : FHandle(handle) {}
    ~TOwned() { Close(); }
    TOwned(TOwned&& other) noexcept : FHandle(other.release()) {}
    TOwned& operator=(TOwned&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;

    THandle get() const { return FHandle; }
    bool Valid() const { return FHandle != TTraits::Invalid(); }
    explicit operator bool() const { return Valid(); }
    THandle release() { return std::exchange(FHandle, TTraits::Invalid()); }
    void reset(THandle handle = TTraits::Invalid()) {
        Close();
        FHandle = handle;
    }
    // Frees the handle now; false when the system reports an error in doing so.
    bool Close() { return !Valid() || TTraits::Free(release()); }

private:
    THandle FHandle = TTraits::Invalid();
};
