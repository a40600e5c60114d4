/*
 * Builds the errors a save may end with before they are needed, then throws copies of them.
 * Prepare must have run before Raise or RaiseNotSaved, which dereference optionals that are empty
 * until then; only Earlier is tested first.
 */
#include "save/win32/SaveMessages.h"

#include "base/win32/ShownPath.h"

// All or nothing: messages made before stay whole if memory runs out here.
void TSaveMessages::Prepare(const std::string& shown, const std::string& made,
                            const std::string& earlier) {
    TSaveMessages messages;
    messages.NotSaved.emplace(shown);
    messages.Held.emplace(shown);
    messages.Unfinished.emplace(TKept::Unfinished, shown, made);
    messages.NewLeft.emplace(TKept::NewLeft, shown, made);
    messages.AfterSave.emplace(TKept::AfterSave, shown, made);
    messages.NotRestored.emplace(TKept::NotRestored, shown, made);
    messages.CopyLeft.emplace(TKept::CopyLeft, shown, made);
    // Without earlier files this stays empty, and the copy below clears one left by a previous
    // Prepare.
    if (!earlier.empty()) messages.Earlier.emplace(TKept::Earlier, shown, earlier);
    *this = messages; // copies of errors allocate nothing
}

void TSaveMessages::Raise(TKept kept) const {
    switch (kept) {
    case TKept::NewLeft:
        throw *NewLeft;
    case TKept::AfterSave:
        throw *AfterSave;
    case TKept::NotRestored:
        throw *NotRestored;
    case TKept::CopyLeft:
        throw *CopyLeft;
    case TKept::Earlier:
        // Raise may not return, so with no earlier files to name it ends in Unfinished.
        if (Earlier) throw *Earlier;
        [[fallthrough]];
    case TKept::Unfinished:
        break;
    }
    throw *Unfinished;
}

void TSaveMessages::RaiseNotSaved(bool held) const {
    if (held) throw *Held;
    throw *NotSaved;
}

void TSaveMessages::RaiseEarlier() const {
    if (Earlier) throw *Earlier;
}

// Paths a and b give "a、b"; an empty list gives an empty string, which Prepare takes as no earlier
// files.
std::string ShownPaths(const std::vector<std::wstring>& paths) {
    std::string shown;
    for (const std::wstring& path : paths) {
        if (!shown.empty()) shown += "、";
        shown += ShownPath(path);
    }
    return shown;
}
