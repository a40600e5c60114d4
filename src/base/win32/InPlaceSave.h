// Saving over the target itself, for a target that must keep its identity
// (a symbolic or hard link, which a new file would break off) or that sits
// in a folder that takes no new files. The old bytes are read first and put
// back if anything fails before the new ones are complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/win32/FileHandle.h"
#include "base/win32/SaveStrategy.h"

class TInPlaceSave : public TSaveStrategy {
public:
    // Raises EFCreateError when the target cannot be opened for writing or
    // its bytes cannot be read, EOutOfMemory when they cannot be held.
    TInPlaceSave(const std::wstring& target, const std::string& shownPath);
    // Without a Commit() the old bytes are written back.
    ~TInPlaceSave() override;
    TInPlaceSave(const TInPlaceSave&) = delete;
    TInPlaceSave& operator=(const TInPlaceSave&) = delete;

    void Write(const void* data, std::size_t count) override;
    // Cuts the file to the new length and flushes; raises EWriteError.
    void Commit() override;

private:
    void KeepOldBytes(const std::string& shownPath);
    void Restore() noexcept;

    TFileHandle FFile;
    // In blocks, so that a large file needs no large single allocation.
    std::vector<std::vector<std::uint8_t>> FOldBytes;
    bool FTouched = false, FCommitted = false;
};
