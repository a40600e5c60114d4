#include "base/SaveRules.h"

#include <algorithm>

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

namespace {

bool MayBeOld(THolds backup) {
    // Another program's file at the backup name is what the target held when
    // it was replaced: kept, like the old picture.
    return backup == THolds::OldPicture || backup == THolds::OtherFile || backup == THolds::Unknown;
}

// Neither picture has the target's name: whatever holds one stays.
TNext Strand(const TPlacing& placing) {
    const bool newKept =
        placing.NewFile == THolds::NewPicture || placing.NewFile == THolds::Unknown;
    const bool oldKept = MayBeOld(placing.Backup);
    if (newKept && oldKept) return {TStep::Report, TKept::Both};
    if (newKept) return {TStep::Report, TKept::NewOnly};
    if (oldKept) return {TStep::Report, TKept::OldOnly};
    return {TStep::GiveUp};
}

} // namespace

TNext NextStep(const TPlacing& placing) {
    const bool saved = placing.Target == THolds::NewPicture ||
                       (placing.SaidDone && placing.Target == THolds::Unknown);
    if (saved) {
        // The backup goes only once the target is known to hold the new file.
        if (placing.Backup == THolds::OldPicture && placing.Target == THolds::NewPicture)
            return {TStep::RemoveBackup};
        if (MayBeOld(placing.Backup)) return {TStep::Report, TKept::AfterSave};
        return {TStep::Done};
    }
    if (placing.Target == THolds::OldPicture) return {TStep::GiveUp};
    if (placing.Target == THolds::Nothing) {
        // The old file went (to the backup name, or away) and the new one
        // stopped short: finish the move, or else bring the old file back.
        if (placing.NewFile == THolds::NewPicture && !placing.NewMovedIn) return {TStep::MoveNewIn};
        if (placing.Backup == THolds::OldPicture && !placing.OldMovedBack)
            return {TStep::MoveOldBack};
    }
    return Strand(placing);
}

TNext AfterBackupRemoved(THolds backup) {
    return MayBeOld(backup) ? TNext{TStep::Report, TKept::AfterSave} : TNext{TStep::Done};
}

TNext AfterNewFileRemoved(THolds newFile) {
    return newFile == THolds::NewPicture || newFile == THolds::Unknown
               ? TNext{TStep::Report, TKept::Unfinished}
               : TNext{TStep::GiveUp};
}

unsigned HeldFileWait(std::uint64_t fileBytes) {
    const std::uint64_t wait = heldFileShortestWait + fileBytes / (32u << 20) * 1000;
    return static_cast<unsigned>(std::min<std::uint64_t>(wait, heldFileLongestWait));
}

unsigned TWaitBudget::NextPause(unsigned attempt, std::uint64_t fileBytes) {
    const unsigned bound = HeldFileWait(fileBytes);
    if (FSpent >= bound) return 0;
    const unsigned pause = std::min({10u << std::min(attempt, 5u), 200u, bound - FSpent});
    FSpent += pause;
    return pause;
}

bool WorthWaitingFor(TFailure failure) {
    return failure == TFailure::Held;
}

bool HoldsOldBytes(bool copiedBack, bool flushed, bool endSet, std::uint64_t sizeNow,
                   std::uint64_t oldSize) {
    // Where the end cannot be set the file still holds just the old bytes
    // if it never grew past them.
    return copiedBack && flushed && (endSet || sizeNow == oldSize);
}
