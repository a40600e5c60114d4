// Files on Windows, through the wide-character calls so that any file name
// works whatever the system's code page.
#include "base/FileStreams.h"

#include <windows.h>

#include <algorithm>

#include "base/Errors.h"
#include "base/win32/FileHandle.h"
#include "base/win32/LongPath.h"
#include "base/win32/ShownPath.h"
#include "base/win32/WideText.h"

std::string PathText(const TFileName& path) {
    return Narrow(path);
}

namespace {

// A path as the user named it: a drive's or a share's path in the long
// form, which the program makes of a name it must open exactly, without
// the "\\?\"; any other name as it was given.
std::string NamedPath(const std::wstring& path) {
    const bool drive = path.size() > 6 && path.rfind(L"\\\\?\\", 0) == 0 && path[5] == L':';
    return drive || path.rfind(L"\\\\?\\UNC\\", 0) == 0 ? ShownPath(path) : PathText(path);
}

class TWin32InputFile : public TInputStream {
public:
    TWin32InputFile(TFileHandle file, std::uint64_t size) : FFile(std::move(file)), FSize(size) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            const auto ask = static_cast<DWORD>(std::min(count - done, largestFileTransfer));
            DWORD got = 0;
            if (!ReadFile(FFile.get(), bytes + done, ask, &got, nullptr)) throw EReadError();
            if (got == 0) break;
            done += got;
        }
        return done;
    }
    void Seek(std::uint64_t position) override {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(position);
        if (!SetFilePointerEx(FFile.get(), to, nullptr, FILE_BEGIN)) throw EReadError();
    }
    std::uint64_t Size() const override { return FSize; }

private:
    TFileHandle FFile;
    std::uint64_t FSize;
};

} // namespace

std::unique_ptr<TInputStream> OpenFileForReading(const TFileName& path) {
    TFileHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                 nullptr));
    // A device, a pipe or a console is no file to read a picture from: it
    // would read as an empty one, or never end.
    LARGE_INTEGER size;
    if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileSizeEx(file.get(), &size))
        throw EFOpenError(NamedPath(path));
    return std::make_unique<TWin32InputFile>(std::move(file),
                                             static_cast<std::uint64_t>(size.QuadPart));
}
