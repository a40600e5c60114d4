#include "save/SaveRules.h"

#include <algorithm>

namespace {

// The system's error codes that the rules tell apart (winerror.h).
enum : std::uint32_t {
    fileNotFound = 2,
    pathNotFound = 3,
    accessDenied = 5,
    invalidFunction = 1,
    writeProtect = 19,
    sharingViolation = 32,
    lockViolation = 33,
    notSupported = 50,
    fileExists = 80,
    invalidParameter = 87,
    invalidName = 123,
    alreadyExists = 183,
    filenameExcedRange = 206,
    unableToRemoveReplaced = 1175,
    userMappedFile = 1224,
};

} // namespace

TFailure FailureOf(std::uint32_t code) {
    switch (code) {
    case 0:
        return TFailure::None;
    case fileNotFound:
    case pathNotFound:
        return TFailure::Missing;
    // Another program's open handle, which its holder lets go of (a file
    // mapped into memory by a viewer too).
    case sharingViolation:
    case lockViolation:
    case unableToRemoveReplaced:
    case userMappedFile:
        return TFailure::Held;
    // A refusal of rights, a read-only or immutable file or a pending
    // delete, none of which a short wait mends.
    case accessDenied:
    case writeProtect:
        return TFailure::Denied;
    case fileExists:
    case alreadyExists:
        return TFailure::Exists;
    // Shares that count 255 bytes answer a long name as invalid.
    case filenameExcedRange:
    case invalidName:
        return TFailure::TooLong;
    case invalidFunction:
    case notSupported:
    case invalidParameter:
        return TFailure::Unsupported;
    default:
        return TFailure::Other;
    }
}

TTargetKind KindOf(TFailure look, bool directory, bool readOnly) {
    // Only a missing file, or a missing folder on the way, leaves the name
    // free; a save that cannot see what it would replace does not go ahead.
    if (look != TFailure::None)
        return look == TFailure::Missing ? TTargetKind::Free : TTargetKind::Unseen;
    if (directory) return TTargetKind::Directory;
    if (readOnly) return TTargetKind::ReadOnly;
    return TTargetKind::File;
}

bool IsLink(const TLinkFacts& facts) {
    // Of the reparse points only the name surrogates (symbolic links,
    // junctions) lead elsewhere; deduplicated, compressed or archived files
    // hold the file itself.
    constexpr std::uint32_t nameSurrogate = 0x20000000;
    return facts.Names > 1 || (facts.ReparseTag & nameSurrogate) != 0 || facts.LeadsElsewhere;
}

TRoad RoadFor(const TTargetFacts& facts) {
    switch (facts.Kind) {
    case TTargetKind::Free:
        return TRoad::NewFile;
    case TTargetKind::Directory:
    case TTargetKind::ReadOnly:
    case TTargetKind::Unseen:
        return TRoad::Refused;
    case TTargetKind::File:
        break;
    }
    // A file that may be written but not deleted (a folder with the right
    // to write and not to modify) keeps its name and takes the new bytes.
    if (facts.Opened == TFailure::Denied) return TRoad::InPlace;
    if (facts.Opened != TFailure::None) return TRoad::Refused;
    // A link keeps leading to the file it shares.
    return facts.IsLink ? TRoad::InPlace : TRoad::NewFile;
}

TRoad RoadWhenNoNewFile(const TTargetFacts& facts, TFailure made) {
    // A folder that takes no new files may still let its files be written;
    // any other failure means writes are failing, and the safety of a new
    // file is not given up for that.
    return facts.Kind == TTargetKind::File && made == TFailure::Denied ? TRoad::InPlace
                                                                       : TRoad::Refused;
}

THolds HoldsWhenUnopened(TFailure open) {
    return open == TFailure::Missing ? THolds::Nothing : THolds::Unknown;
}

bool NameIsFree(TFailure look) {
    return look == TFailure::Missing || look == TFailure::TooLong;
}

TSameness Sameness(const TFileId& one, const TFileId& other, TSameness paths) {
    const auto zero = [](const TFileId& id) {
        return std::all_of(id.begin(), id.end(), [](std::uint8_t byte) { return byte == 0; });
    };
    // Some shares give no ID: then only the paths can tell, and where they
    // cannot either, nothing is taken for one of the save's files.
    if (zero(one) || zero(other)) return paths;
    return one == other ? TSameness::Same : TSameness::Different;
}

TBeforeRename BeforeRename(bool targetWasFree, THolds target) {
    // Another program's file or folder that took the name meanwhile is
    // never replaced, nor anything the save cannot see.
    const THolds expected = targetWasFree ? THolds::Nothing : THolds::OldPicture;
    return target == expected ? TBeforeRename::Rename : TBeforeRename::NotSaved;
}

bool GoesOnWithoutPermissions(TFailure carried) {
    return carried == TFailure::None || carried == TFailure::Denied ||
           carried == TFailure::Unsupported;
}

TFailure RenameFailure(TFailure failure, TFailure openedForDelete) {
    if (failure != TFailure::Denied) return failure;
    if (openedForDelete == TFailure::None || openedForDelete == TFailure::Held)
        return TFailure::Held;
    return failure;
}

TAfter AfterRename(const TAfterRename& seen) {
    // Only the look counts: a rename may say it worked and do nothing.
    if (seen.Target == THolds::NewPicture) return TAfter::Saved;
    // A rename that says it worked, with nothing seen to say otherwise.
    if (seen.Said == TFailure::None && seen.Target == THolds::Unknown &&
        seen.NewFile != THolds::NewPicture)
        return TAfter::Saved;
    if (seen.Said == TFailure::Exists && seen.TargetWasFree && seen.Target == THolds::Nothing &&
        seen.NewFile == THolds::NewPicture && seen.TakenButFree < takenButFreeTries)
        return TAfter::RenameAgain;
    return seen.Said == TFailure::Held ? TAfter::NotSavedHeld : TAfter::NotSaved;
}

TKept KeptWhenNewFileStays(TPhase phase) {
    return phase == TPhase::Complete || phase == TPhase::Placing ? TKept::NewLeft
                                                                 : TKept::Unfinished;
}

std::uint32_t OwnCheck(std::u16string_view target, std::uint32_t serial) {
    // FNV-1a over the target's path, without regard to case (the file
    // system's names are not), and the serial.
    std::uint32_t hash = 2166136261u;
    const auto add = [&](std::uint32_t byte) {
        hash ^= byte & 0xFF;
        hash *= 16777619u;
    };
    for (char16_t unit : target) {
        if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
        if (unit == u'/') unit = u'\\';
        add(unit);
        add(unit >> 8);
    }
    for (int shift = 0; shift < 32; shift += 8) add(serial >> shift);
    return hash ^ 0x4F52564Eu;
}

namespace {

void AppendHex(std::u16string& text, std::uint32_t value) {
    for (int shift = 28; shift >= 0; shift -= 4)
        text += static_cast<char16_t>(u"0123456789abcdef"[(value >> shift) & 0xF]);
}

bool ParseHex(std::u16string_view digits, std::uint32_t& value) {
    value = 0;
    for (const char16_t digit : digits) {
        std::uint32_t nibble;
        if (digit >= u'0' && digit <= u'9')
            nibble = digit - u'0';
        else if (digit >= u'a' && digit <= u'f')
            nibble = digit - u'a' + 10;
        else
            return false;
        value = value << 4 | nibble;
    }
    return true;
}

} // namespace

std::u16string OwnSuffix(std::u16string_view target, std::uint32_t serial) {
    std::u16string suffix = u".~";
    AppendHex(suffix, serial);
    AppendHex(suffix, OwnCheck(target, serial));
    return suffix;
}

bool IsOwnSuffix(std::u16string_view target, std::u16string_view suffix) {
    std::uint32_t serial = 0, check = 0;
    return suffix.size() == ownSuffixLength && suffix.substr(0, 2) == u".~" &&
           ParseHex(suffix.substr(2, 8), serial) && ParseHex(suffix.substr(10, 8), check) &&
           check == OwnCheck(target, serial);
}

TLeftover LeftoverFate(const TLeftoverFacts& facts) {
    // Another program's file is never touched, nor one a running save holds.
    if (!facts.Own || facts.Opened != TFailure::None) return TLeftover::LeftAlone;
    if (facts.Size < heldBackBytes || facts.First == unfinishedMark) return TLeftover::Remove;
    return TLeftover::Name;
}

unsigned HeldFileWait(std::uint64_t oldBytes, std::uint64_t newBytes) {
    const std::uint64_t wait =
        heldFileShortestWait + std::max(oldBytes, newBytes) / (32u << 20) * 1000;
    return static_cast<unsigned>(std::min<std::uint64_t>(wait, heldFileLongestWait));
}

unsigned TWaitBudget::NextPause(unsigned attempt, std::uint64_t now, std::uint64_t lastCall,
                                unsigned bound) {
    if (!FWaiting) {
        // The first refusal: the wait began when that call did.
        FWaiting = true;
        FStart = now - std::min(now, lastCall);
    }
    const std::uint64_t spent = FSpent + (now - FStart);
    const unsigned pause = std::min({10u << std::min(attempt, 5u), 200u});
    // Another try must end within the bound, if it takes as long as the last.
    if (spent + pause + lastCall > bound) return 0;
    return pause;
}

void TWaitBudget::Ended(std::uint64_t now) {
    if (!FWaiting) return;
    FSpent += now - FStart;
    FWaiting = false;
}

bool WorthWaitingFor(TFailure failure) {
    return failure == TFailure::Held;
}

TRestored Restored(const TRestoreFacts& facts) {
    // Where the end cannot be set the file still holds just the old bytes
    // if it never grew past them.
    const bool there = facts.CopiedBack && (facts.EndSet || facts.SizeNow == facts.OldSize);
    if (there && facts.Flushed) return TRestored::Whole;
    // A flush that failed leaves bytes that read back right but may not be
    // on the disk: true to say so, not that they are lost.
    if (facts.ReadsBackOld) return TRestored::NotOnDisk;
    return TRestored::NotRestored;
}
