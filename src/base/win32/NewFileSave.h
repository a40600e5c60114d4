// Saving through a new file beside the target: every byte goes to the new
// file, which takes the target's name only once it is complete and flushed.
// The old file is kept under a backup name while the names change. Which
// file a name holds is told by its identity, never by whether it exists: the
// save has succeeded only when the target's name holds the new file, a
// backup goes only then, and in every other outcome each file that holds one
// of the two pictures is kept and the error says where.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/win32/FileIdentity.h"
#include "base/win32/SaveStrategy.h"
#include "base/win32/SiblingFiles.h"

class TNewFileSave : public TSaveStrategy {
public:
    // Takes over the new file, already created beside the target. old: the
    // identity of the file at the target's name, none where it was free.
    // Raises EFCreateError when the new file's identity cannot be had.
    TNewFileSave(std::wstring target, std::wstring shownPath, std::optional<TFileId> old,
                 std::uint64_t oldBytes, TNewFile file);
    // Without a Commit() the new file goes and the target stays as it was.
    ~TNewFileSave() override;
    TNewFileSave(const TNewFileSave&) = delete;
    TNewFileSave& operator=(const TNewFileSave&) = delete;

    void Write(const void* data, std::size_t count) override;
    // Raises EWriteError when the new file cannot be flushed, EFCreateError
    // when it cannot take the target's place (the target is then as it
    // was), EFKeptError when files are left that the message names.
    void Commit() override;
    // Removes the new file; raises EFKeptError, naming it, when it cannot.
    void Abandon() override;

private:
    void Place();
    bool Replace();
    void Settle(bool replaced);
    void RemoveBackup(bool verified);
    [[noreturn]] void Strand();
    bool RemoveNewFile();
    std::string Shown() const;
    unsigned Wait() const;

    std::wstring FTarget, FShownPath, FNewFile, FBackup;
    TFileHandle FFile;
    std::size_t FLongest;
    TFileId FNewId;
    std::optional<TFileId> FOld;
    std::uint64_t FOldBytes, FWritten = 0;
    bool FPlaced = false, FGone = false;
    // Files are left where an error said; nothing more is removed.
    bool FKept = false;
};
