/*
 * Builds every error a save may end with in one go, then throws a copy of the one asked for.
 * Prepare must have succeeded before either raise, since both read the optionals unchecked.
 */
#include "base/win32/SaveMessages.h"

// All or nothing: messages made before stay whole if memory runs out here.
void TSaveMessages::Prepare(const std::string& shown, const std::string& made,
                            const std::string& backup) {
    TSaveMessages messages;
    messages.NotSaved.emplace(shown);
    messages.Unfinished.emplace(TKept::Unfinished, shown, made);
    messages.Both.emplace(TKept::Both, shown, backup, made);
    messages.NewOnly.emplace(TKept::NewOnly, shown, made);
    messages.OldOnly.emplace(TKept::OldOnly, shown, backup);
    messages.AfterSave.emplace(TKept::AfterSave, shown, backup);
    *this = messages; // copies of errors allocate nothing
}

void TSaveMessages::Raise(TKept kept) const {
    switch (kept) {
    case TKept::Both:
        throw *Both;
    case TKept::NewOnly:
        throw *NewOnly;
    case TKept::OldOnly:
        throw *OldOnly;
    case TKept::AfterSave:
        throw *AfterSave;
    // Takes Unfinished and whatever kind has no case above, so the function never returns.
    default:
        throw *Unfinished;
    }
}

void TSaveMessages::RaiseNotSaved() const {
    throw *NotSaved;
}
