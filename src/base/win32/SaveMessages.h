// The messages that may end a save, made while memory is still there to
// make them: once memory runs out, a save still names every file it leaves
// (copying a made error allocates nothing).
#pragma once

#include <optional>
#include <string>

#include "base/Errors.h"

struct TSaveMessages {
    // For a save of shown, whose new file or copy is at made, and whose old
    // picture may be at backup.
    void Prepare(const std::string& shown, const std::string& made, const std::string& backup);
    [[noreturn]] void Raise(TKept kept) const;
    [[noreturn]] void RaiseNotSaved() const;

    std::optional<EFCreateError> NotSaved;
    std::optional<EFKeptError> Both, NewOnly, OldOnly, AfterSave, Unfinished;
};
