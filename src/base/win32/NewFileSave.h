// Saving through a new file beside the target: every byte goes to the new
// file, which takes the target's name only once it is complete and flushed.
// The old file is kept under a backup name while the names change. The
// save holds both files open (for their attributes only) and tells which
// file a name holds by asking (FileIdentity.h); after each step it looks at
// every name and lets the save's rules (SaveRules.h) say what comes next.
#pragma once

#include <cstdint>
#include <string>

#include "base/SaveRules.h"
#include "base/win32/SaveMessages.h"
#include "base/win32/SaveStrategy.h"
#include "base/win32/SiblingFiles.h"

class TNewFileSave : public TSaveStrategy {
public:
    // old: the file at the target's name, held open; empty where the name
    // was free. Made before the new file, so that nothing of the save's
    // own exists before its owner does.
    TNewFileSave(std::wstring target, std::wstring shownPath, TFileHandle old,
                 std::uint64_t oldBytes, TWaitBudget& budget);
    // Makes the new file; the failure's code, 0 once made.
    DWORD Start();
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
    DWORD Replace();
    TPlacing Look(TPlacing placing);
    THolds Holds(const std::wstring& name);
    void Settle(TPlacing placing);
    [[noreturn]] void GiveUp();
    void SettleAfterFault();
    bool RemoveNewFile();
    void MoveName(const std::wstring& from, const std::wstring& to);
    std::uint64_t Bytes() const;

    std::wstring FTarget, FShownPath, FBackup;
    std::string FShown;
    TNewFile FNew;
    // Held for telling the files apart: the new one from its making, the
    // old one from the check to the end.
    TFileHandle FNewHeld, FOld;
    TSaveMessages FMessages;
    TWaitBudget& FBudget;
    std::uint64_t FOldBytes, FWritten = 0;
    // The names have begun to change: a fault from here on is settled by
    // looking at them.
    bool FPlacing = false;
    bool FEnded = false;
};
