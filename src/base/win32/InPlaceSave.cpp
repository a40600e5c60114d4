#include "base/win32/InPlaceSave.h"

#include <new>

#include "base/Errors.h"
#include "base/win32/FileCalls.h"

namespace {

constexpr DWORD blockSize = 4u << 20;

bool Rewind(HANDLE file) {
    return SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0;
}

} // namespace

TInPlaceSave::TInPlaceSave(const std::wstring& target, const std::string& shownPath)
    : FFile(FileCalls.CreateFile(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (!FFile.valid()) throw EFCreateError(shownPath);
    KeepOldBytes(shownPath);
    if (!Rewind(FFile.get())) throw EFCreateError(shownPath);
}

void TInPlaceSave::KeepOldBytes(const std::string& shownPath) {
    try {
        for (;;) {
            std::vector<std::uint8_t> block(blockSize);
            DWORD got = 0;
            if (!ReadFile(FFile.get(), block.data(), blockSize, &got, nullptr))
                throw EFCreateError(shownPath);
            if (got == 0) break;
            block.resize(got);
            block.shrink_to_fit();
            FOldBytes.push_back(std::move(block));
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

TInPlaceSave::~TInPlaceSave() {
    if (FTouched && !FCommitted) Restore();
}

void TInPlaceSave::Write(const void* data, std::size_t count) {
    FTouched = true;
    WriteAll(FFile.get(), data, count);
}

void TInPlaceSave::Commit() {
    FTouched = true;
    if (!FileCalls.SetEndOfFile(FFile.get()) || !FileCalls.FlushFileBuffers(FFile.get()))
        throw EWriteError();
    FCommitted = true;
}

// The old bytes go back over the space they had, which needs no room the
// file did not have: the system's own calls, not the test's table, do it.
void TInPlaceSave::Restore() noexcept {
    if (!Rewind(FFile.get())) return;
    for (const auto& block : FOldBytes) {
        DWORD written = 0;
        if (!::WriteFile(FFile.get(), block.data(), static_cast<DWORD>(block.size()), &written,
                         nullptr) ||
            written != block.size())
            return;
    }
    ::SetEndOfFile(FFile.get());
    ::FlushFileBuffers(FFile.get());
}
