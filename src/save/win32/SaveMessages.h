// The messages that may end a save, made while memory is still there to
// make them: once memory runs out, a save still names every file it leaves
// (copying a made error allocates nothing).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"

struct TSaveMessages {
    // For a save of shown, whose own file is at made, after earlier saves
    // left the files earlier (empty where none).
    void Prepare(const std::string& shown, const std::string& made, const std::string& earlier);
    [[noreturn]] void Raise(TKept kept) const;
    [[noreturn]] void RaiseNotSaved(bool held) const;
    // After the save worked: names what earlier saves left, if anything.
    void RaiseEarlier() const;

    std::optional<EFCreateError> NotSaved;
    std::optional<EFHeldError> Held;
    std::optional<EFKeptError> Unfinished, NewLeft, AfterSave, NotRestored, CopyLeft, Earlier;
};

// The paths, as the messages show them, one after another.
std::string ShownPaths(const std::vector<std::wstring>& paths);
