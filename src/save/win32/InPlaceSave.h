// Saving over the target itself, for a target that must keep its identity
// (a symbolic or hard link, which a new file would break off), that sits in
// a folder that takes no new files, or that may be written but not replaced.
// Before the first byte of the target is overwritten its old bytes are
// copied to a file in the user's temporary folder and flushed, so that they
// survive even the program's end (the copy carries the mark of an
// unfinished file until it is complete, SaveRules.h, so that a later save
// removes a copy cut short and names a whole one); they are put back if
// anything fails, and that file goes only once the save or the putting back
// has worked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "save/SaveRules.h"
#include "save/win32/HeldFileRetry.h"
#include "save/win32/SaveMessages.h"
#include "save/win32/SaveStrategy.h"
#include "save/win32/SiblingFiles.h"

// Where the copy of target's old bytes is made: under target's name in the
// user's temporary folder (with a suffix of its own); empty where there is
// no such folder.
std::wstring KeepFileBeside(const std::wstring& target);

class TInPlaceSave : public TSaveStrategy {
public:
    TInPlaceSave(std::wstring target, std::wstring shownPath, std::vector<std::wstring> earlier,
                 THeldFileWait& wait);
    // Opens the target for writing and keeps its old bytes. Raises
    // EFCreateError when it cannot, EFKeptError when the copy it made
    // cannot be removed again.
    void Start();
    // Without a Commit() the old bytes are put back.
    ~TInPlaceSave() override;
    TInPlaceSave(const TInPlaceSave&) = delete;
    TInPlaceSave& operator=(const TInPlaceSave&) = delete;

    // Raises EWriteError once the old bytes are back, EFKeptError (naming
    // the file that holds them) when they cannot be put back or their copy
    // cannot be removed.
    void Write(const void* data, std::size_t count) override;
    // Flushes, cuts the file to the new length and flushes again; fails as
    // Write() does. Raises EFKeptError when saved but the copy stays.
    void Commit() override;
    // Puts the old bytes back; raises EFKeptError as Write() does.
    void Abandon() override;

private:
    void KeepOldBytes();
    TRestored Restore();
    void PutBack();
    bool Finish(bool whole);

    std::wstring FTarget, FShownPath;
    std::vector<std::wstring> FEarlier;
    TFileHandle FFile;
    TNewFile FKeep;
    // Taken at the start: putting the old bytes back needs no memory, which
    // may be what ran out.
    std::vector<std::uint8_t> FBlock, FCompare;
    TSaveMessages FMessages;
    THeldFileWait& FWait;
    // Starting: the old bytes are being kept; Writing: the target has been
    // written to; Ended: the copy is settled.
    TPhase FPhase = TPhase::Starting;
};
