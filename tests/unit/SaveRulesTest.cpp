// The rules of saving a file, as tables: which road a save takes, what it
// does after each step from what each name is found to hold, how long it
// waits, and when the old bytes count as back. Each row is one rule.
#include <gtest/gtest.h>

#include "base/SaveRules.h"

namespace {

using enum TFailure;
using enum TTargetKind;
using enum TRoad;
using enum THolds;
using enum TStep;

// Facts are given in the order kind, failure on opening, link. A row that stops early leaves the
// rest at their defaults.
struct TRoadRule {
    const char* Rule;
    TTargetFacts Facts;
    TRoad Road;
    // Compared only where Road is NewFile; in the other rows its value has no effect.
    TRoad WhenNoNewFile; // the new file refused for want of rights
};

TEST(SaveRules, TheRoadFollowsFromWhatTheTargetIs) {
    for (const TRoadRule& r : std::vector<TRoadRule>{
             {"a free name gets a new file, and nothing else", {Free}, NewFile, Refused},
             {"an ordinary file gets a new file beside it", {File}, NewFile, InPlace},
             {"a link is written in place", {File, None, true}, InPlace, InPlace},
             {"a file that may not be replaced is written in place",
              {File, Denied},
              InPlace,
              InPlace},
             {"a file held all the while it is checked is not saved over",
              {File, Held},
              Refused,
              Refused},
             {"a file that fails to open for another reason neither",
              {File, Other},
              Refused,
              Refused},
             {"a folder is never saved over", {Directory}, Refused, Refused},
             {"a read-only file neither", {ReadOnly}, Refused, Refused},
             {"a name that cannot be looked at neither", {Unseen}, Refused, Refused},
         }) {
        SCOPED_TRACE(r.Rule);
        EXPECT_EQ(RoadFor(r.Facts), r.Road);
        if (RoadFor(r.Facts) == NewFile) {
            // Without the right to make a file beside it, an existing file can still be written in
            // place. A free name has nothing to write into, so that save is refused.
            EXPECT_EQ(RoadWhenNoNewFile(r.Facts, Denied), r.WhenNoNewFile);
            // Every other failure to make the new file means writes fail.
            for (const TFailure other : {Other, Held, Missing, Exists, TooLong})
                EXPECT_EQ(RoadWhenNoNewFile(r.Facts, other), Refused);
        }
    }
}

struct TPlacingRule {
    const char* Rule;
    // The order is what the target name, the new file's name and the backup name hold, then
    // whether the call said it was done, whether the new file would not move in, and whether the
    // old one would not move back.
    TPlacing Names;
    TNext Next;
};

TEST(SaveRules, AfterARenameOrReplaceTheNamesSayWhatComesNext) {
    // The two flags for failed moves keep the steps from going round in circles. With the name
    // free and both pictures beside it, the first answer is MoveNewIn; once that has failed, the
    // same names give MoveOldBack; once that has failed too, they give Report with both kept.
    // Unknown is treated as a possible picture and so is reported, while a folder at the backup
    // name is not.
    for (const TPlacingRule& r : std::vector<TPlacingRule>{
             // Saved.
             {"the new file at the name, nothing at the backup: saved",
              {NewPicture, Nothing},
              {Done}},
             {"the old one at the backup: it goes",
              {NewPicture, Nothing, OldPicture},
              {RemoveBackup}},
             {"another program's file at the backup (it took the name meanwhile): kept and named",
              {NewPicture, Nothing, OtherFile},
              {Report, TKept::AfterSave}},
             {"the backup cannot be looked at: kept and named",
              {NewPicture, Nothing, Unknown},
              {Report, TKept::AfterSave}},
             {"a folder at the backup name is no picture", {NewPicture, Nothing, Folder}, {Done}},
             {"said done, the target cannot be looked at: the old one stays, named",
              {Unknown, Nothing, OldPicture, true},
              {Report, TKept::AfterSave}},
             {"said done, nothing at the backup", {Unknown, Nothing, Nothing, true}, {Done}},
             // Not saved, nothing lost.
             {"the old file still at the name: given up", {OldPicture, NewPicture}, {GiveUp}},
             {"the old file at the name, said done (it did nothing): given up",
              {OldPicture, NewPicture, Nothing, true},
              {GiveUp}},
             // Half-way.
             {"the name free, the new file beside it: moved in",
              {Nothing, NewPicture, OldPicture},
              {MoveNewIn}},
             {"the name free and the new file gone: the old one goes back",
              {Nothing, Nothing, OldPicture},
              {MoveOldBack}},
             {"and the new one would not move in: the old one goes back",
              {Nothing, NewPicture, OldPicture, false, true},
              {MoveOldBack}},
             {"said done and did nothing, no backup: moved in by name",
              {Nothing, NewPicture, Nothing, true},
              {MoveNewIn}},
             // Kept, and named.
             {"neither would move: both kept",
              {Nothing, NewPicture, OldPicture, false, true, true},
              {Report, TKept::Both}},
             {"another program's file at the name: both kept",
              {OtherFile, NewPicture, OldPicture},
              {Report, TKept::Both}},
             {"a folder at the name is not ours and no picture",
              {Folder, NewPicture, Nothing},
              {Report, TKept::NewOnly}},
             {"the old one gone, the new one would not move",
              {Nothing, NewPicture, Nothing, false, true},
              {Report, TKept::NewOnly}},
             {"the new one gone, the old one would not move back",
              {Nothing, Nothing, OldPicture, false, false, true},
              {Report, TKept::OldOnly}},
             {"what cannot be looked at may hold a picture",
              {Unknown, Unknown, Unknown},
              {Report, TKept::Both}},
             {"neither picture anywhere: not saved", {OtherFile, Nothing, Nothing}, {GiveUp}},
         }) {
        SCOPED_TRACE(r.Rule);
        // The whole TNext is compared, so a right step that names the wrong kept files fails as
        // well.
        EXPECT_EQ(NextStep(r.Names), r.Next);
    }
}

// Both functions are given what the name holds after the attempt, not what the deleting call
// returned.
TEST(SaveRules, ARemovalCountsOnlyOnceTheNameIsSeenFree) {
    EXPECT_EQ(AfterBackupRemoved(Nothing), TNext{Done});
    EXPECT_EQ(AfterBackupRemoved(Folder), TNext{Done});
    // The new picture is in place by now, so the save counts as made and only the file left at the
    // backup name is reported.
    for (const THolds stays : {OldPicture, OtherFile, Unknown})
        EXPECT_EQ(AfterBackupRemoved(stays), (TNext{Report, TKept::AfterSave}));
    EXPECT_EQ(AfterNewFileRemoved(Nothing), TNext{GiveUp});
    // Another program's file at the new file's name is no leftover of this save, so there is
    // nothing to report. At the backup name the same finding is reported.
    EXPECT_EQ(AfterNewFileRemoved(OtherFile), TNext{GiveUp});
    for (const THolds stays : {NewPicture, Unknown})
        EXPECT_EQ(AfterNewFileRemoved(stays), (TNext{Report, TKept::Unfinished}));
}

// Only a holder's sharing violation is waited for; a refusal lasts.
TEST(SaveRules, OnlyBriefHoldersAreWaitedFor) {
    EXPECT_TRUE(WorthWaitingFor(Held));
    for (const TFailure lasting : {Denied, Missing, Exists, TooLong, Other})
        EXPECT_FALSE(WorthWaitingFor(lasting));
}

TEST(SaveRules, TheWaitGrowsWithTheFileUpToABound) {
    EXPECT_EQ(HeldFileWait(0), heldFileShortestWait);
    // 32u << 20 is 33,554,432 bytes, or 32 MiB, and adds 1000 to the shortest wait.
    EXPECT_EQ(HeldFileWait(32u << 20), heldFileShortestWait + 1000);
    EXPECT_EQ(HeldFileWait(400'000'000), 13000u);
    // The shift needs the 64-bit type: 2^40 does not fit in 32 bits.
    EXPECT_EQ(HeldFileWait(std::uint64_t{1} << 40), heldFileLongestWait);
}

// Every wait of one save draws on one budget: however many steps wait,
// together they stay within the bound, and the last pause ends on it.
TEST(SaveRules, AllTheWaitsOfASaveTogetherStayWithinTheBound) {
    for (const std::uint64_t bytes : {std::uint64_t{0}, std::uint64_t{100} << 20}) {
        // A budget remembers what it has spent, so each file size needs a new one.
        TWaitBudget budget;
        unsigned slept = 0, pauses = 0;
        // Each of the five steps counts its attempts from 0 again but draws on the same budget.
        // With a budget for each step, slept could come to five times the bound.
        for (int step = 0; step < 5; ++step)
            for (unsigned attempt = 0;; ++attempt) {
                const unsigned pause = budget.NextPause(attempt, bytes);
                // A pause of 0 means that this step must stop trying; without the break the loop
                // would not end.
                if (pause == 0) break;
                EXPECT_LE(pause, 200u);
                slept += pause;
                ++pauses;
            }
        // Equal, not merely at most: the last pause is cut to what is left. With 50 left, a pause
        // of 200 has to become 50.
        EXPECT_EQ(slept, HeldFileWait(bytes));
        EXPECT_EQ(budget.Spent(), slept);
        // Guards against using up the bound in a few long sleeps, which would notice a released
        // file late.
        EXPECT_GT(pauses, 10u);
    }
    TWaitBudget budget;
    EXPECT_EQ(budget.NextPause(0, 0), 10u);
    EXPECT_EQ(budget.NextPause(1, 0), 20u);
    // The three pauses share one budget and come to 230, so the shortest wait must be at least
    // that for this one to be uncut.
    EXPECT_EQ(budget.NextPause(9, 0), 200u);
}

struct TRestoreRule {
    const char* Rule;
    bool CopiedBack, Flushed, EndSet;
    // 0 stands for a length that could not be found out.
    std::uint64_t SizeNow;
    bool Whole;
};

// Written in place and given up: "not restored" only where the target does
// not hold its old bytes (of 100 here).
TEST(SaveRules, TheOldBytesCountAsBackOnlyWhenTheTargetHoldsThem) {
    // A failure to set the end does harm only if the file has another length than before: 100
    // against 100 is whole, 150 leaves new bytes behind the old ones, and 0 proves nothing. A
    // failed copy or flush is not made good by the right length.
    for (const TRestoreRule& r : std::vector<TRestoreRule>{
             {"all written back, end set, flushed", true, true, true, 100, true},
             {"the end not set, the file as long as before", true, true, false, 100, true},
             {"the end not set, the file grown with the new bytes", true, true, false, 150, false},
             {"the end not set, the length unknown", true, true, false, 0, false},
             {"not all written back", false, true, true, 100, false},
             {"not flushed", true, false, true, 100, false},
         }) {
        SCOPED_TRACE(r.Rule);
        EXPECT_EQ(HoldsOldBytes(r.CopiedBack, r.Flushed, r.EndSet, r.SizeNow, 100), r.Whole);
    }
}

} // namespace
