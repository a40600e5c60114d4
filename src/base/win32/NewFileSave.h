// Saving through a new file beside the target: every byte goes to the new
// file, which takes the target's name only once it is complete and on disk.
// The old file is kept under a backup name while the names change, so that
// a replace the system breaks off half-way can be finished or undone.
#pragma once

#include <string>

#include "base/win32/FileHandle.h"
#include "base/win32/SaveStrategy.h"

class TNewFileSave : public TSaveStrategy {
public:
    // Takes over the new file, already created beside the target.
    TNewFileSave(std::wstring target, std::string shownPath, std::wstring newFile,
                 TFileHandle file);
    // Without a Commit() the new file goes and the target stays as it was.
    ~TNewFileSave() override;
    TNewFileSave(const TNewFileSave&) = delete;
    TNewFileSave& operator=(const TNewFileSave&) = delete;

    void Write(const void* data, std::size_t count) override;
    // Raises EWriteError when the new file cannot be flushed, EFCreateError
    // when it cannot take the target's place (the target is then as it was).
    void Commit() override;

private:
    bool PutInPlace();
    bool Settle();
    void RemoveLeftovers();

    std::wstring FTarget, FNewFile, FBackup;
    std::string FShownPath;
    TFileHandle FFile;
    bool FPlaced = false;
    // Neither file could be given the target's name: both are kept.
    bool FStranded = false;
};
