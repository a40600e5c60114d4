// Saving through a new file beside the target: every byte goes to the new
// file, which takes the target's name only once it is complete and flushed,
// by one rename over the target, so that the name holds the old picture or
// the new one at every instant, whenever the program ends. Until its first
// bytes are written last, the new file carries the mark of an unfinished
// one (SaveRules.h), by which a later save knows it may remove it. The old
// file's attributes, creation time and permissions go over to the new one
// before the rename. The save holds the new file open (for its attributes
// only) to tell it from any other by asking (FileIdentity.h); it looks at
// every name after each step and lets the save's rules say what comes next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "save/SaveRules.h"
#include "save/win32/HeldFileRetry.h"
#include "save/win32/SaveMessages.h"
#include "save/win32/SaveStrategy.h"
#include "save/win32/SiblingFiles.h"

class TNewFileSave : public TSaveStrategy {
public:
    // old: the file at the target's name, held open; empty where the name
    // was free. earlier: the files earlier saves left, to be named.
    TNewFileSave(std::wstring target, std::wstring shownPath, TFileHandle old,
                 std::vector<std::wstring> earlier, THeldFileWait& wait);
    // Makes the new file; the failure, None once made.
    TFailure Start();
    // Without a Commit() the new file goes and the target stays as it was.
    ~TNewFileSave() override;
    TNewFileSave(const TNewFileSave&) = delete;
    TNewFileSave& operator=(const TNewFileSave&) = delete;

    void Write(const void* data, std::size_t count) override;
    // Raises EWriteError when the new file cannot be finished, EFCreateError
    // (EFHeldError after waiting for a holder) when it cannot take the
    // target's place (the target is then as it was), EFKeptError when a file
    // is left that the message names.
    void Commit() override;
    // Removes the new file; raises EFKeptError, naming it, when it cannot.
    void Abandon() override;

private:
    bool FinishNewFile();
    TFailure CarryOver();
    TFailure RenameOver();
    THolds Holds(const std::wstring& name) const;
    [[noreturn]] void NotSaved(bool held);
    bool RemoveNewFile(TPhase phase);

    std::wstring FTarget, FShownPath;
    std::string FShown;
    std::vector<std::wstring> FEarlier;
    TNewFile FNew;
    // The new file, held for telling it apart from its making; the old one
    // from the check to the moment before the rename (a handle of ours on
    // it would stop the rename).
    TFileHandle FNewHeld, FOld;
    TSaveMessages FMessages;
    THeldFileWait& FWait;
    // The stream's first bytes, written last.
    std::array<std::uint8_t, heldBackBytes> FFirst{};
    std::uint64_t FWritten = 0;
    TPhase FPhase = TPhase::Starting;
    bool FTargetWasFree = false, FPosixUnsupported = false;
};
