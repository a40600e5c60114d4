// Files on POSIX systems, where the image code is tested.
#include "base/FileStreams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/Errors.h"
#include "base/Owned.h"

// Reads regular files through a descriptor and saves by way of a temporary file in the target's
// folder. The constructor creates that file, Write fills it, and Commit flushes it, closes it and
// renames it over the target, which keeps its old content until then. Ended, set by Commit or
// Abandon, tells the destructor that nothing is left to remove.
std::string PathText(const TFileName& path) {
    return path;
}

namespace {

// Closing reports an error when a write the system had kept back failed.
struct TFileDescriptorTraits {
    static int Invalid() { return -1; }
    static bool Free(int fd) { return ::close(fd) == 0; }
};
using TFileDescriptor = TOwned<int, TFileDescriptorTraits>;

class TPosixInputFile : public TInputStream {
public:
    TPosixInputFile(int fd, std::uint64_t size) : FFile(fd), FSize(size) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::read(FFile.get(), bytes + done, count - done);
            // A signal interrupted the call before it moved any bytes, so the same read is simply
            // made again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw EReadError();
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }
    void Seek(std::uint64_t position) override {
        if (::lseek(FFile.get(), static_cast<off_t>(position), SEEK_SET) < 0) throw EReadError();
    }
    std::uint64_t Size() const override { return FSize; }

private:
    TFileDescriptor FFile;
    std::uint64_t FSize;
};

// An existing target passes on its permission bits; a new one gets the usual default, so a mask of
// 022 gives 0666 & ~022 = 0644.
mode_t NewFileMode(const std::string& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    // The mask can be read only by setting it, hence the brief zero and the second call that puts
    // it back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::unique_ptr<TInputStream> OpenFileForReading(const TFileName& path) {
    TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // Opening a directory read-only succeeds, so the type has to be checked as well.
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(PathText(path));
    const auto size = static_cast<std::uint64_t>(info.st_size);
    return std::make_unique<TPosixInputFile>(fd.release(), size);
}

struct TReplacingFile::TImpl {
    std::string Target;
    std::string Temporary;
    TFileDescriptor File;
    bool Ended = false;
};

TReplacingFile::TReplacingFile(const TFileName& target, TSaveWaiting)
    : FImpl(std::make_unique<TImpl>()) {
    FImpl->Target = target;
    const std::filesystem::path given = target;
    const std::filesystem::path folder = given.has_parent_path() ? given.parent_path() : ".";
    // For "out/a.bmp" this gives "out/.a.bmp.XXXXXX"; staying in one folder keeps the later rename
    // within one file system.
    std::string pattern = (folder / ("." + given.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the name it chose over the X's, so it needs a writable, terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw EFCreateError(PathText(target));
    FImpl->File.reset(fd);
    FImpl->Temporary = name.data();
    ::fchmod(fd, NewFileMode(target));
}

TReplacingFile::~TReplacingFile() {
    if (FImpl->Ended) return;
    FImpl->File.close();
    ::unlink(FImpl->Temporary.c_str());
}

void TReplacingFile::Abandon() {
    if (FImpl->Ended) return;
    // Set before the unlink, so that the destructor does not try again if this throws.
    FImpl->Ended = true;
    FImpl->File.close();
    if (::unlink(FImpl->Temporary.c_str()) != 0 && errno != ENOENT)
        throw EFKeptError(TKept::Unfinished, PathText(FImpl->Target), PathText(FImpl->Temporary));
}

void TReplacingFile::Write(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
        const ssize_t n = ::write(FImpl->File.get(), bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // If the temporary file cannot be removed, Abandon's own error, which names it, is
            // raised instead of EWriteError.
            Abandon();
            throw EWriteError();
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}

void TReplacingFile::Commit() {
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (::fsync(FImpl->File.get()) != 0 || !FImpl->File.close()) {
        Abandon();
        throw EWriteError();
    }
    if (::rename(FImpl->Temporary.c_str(), FImpl->Target.c_str()) != 0) {
        Abandon();
        throw EFCreateError(PathText(FImpl->Target));
    }
    FImpl->Ended = true;
}
