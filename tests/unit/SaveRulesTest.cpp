// The rules of saving a file, as tables: what the system's answers mean,
// which road a save takes, what it does after each step from what each name
// is found to hold, which files of earlier saves it removes or names, how
// long it waits, and when the old bytes count as back. Each row is one rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "save/SaveRules.h"

namespace {

using enum TFailure;
using enum TTargetKind;
using enum TRoad;
using enum THolds;
using enum TAfter;

// Feeds plain facts into the functions that decide each step of a save and compares their answers
// with tables of expected ones. No file is opened and no clock is read here: what the system would
// have said, file sizes and times are all passed in as values. Most tests walk an array of rows,
// and SCOPED_TRACE adds the row's sentence to a failure so that it names the rule that broke. Rows
// set the facts that matter to them and leave the others at their defaults. The functions build on
// each other's answers, so a TFailure chosen in one table decides what happens in another.
struct TRoadRule {
    const char* Rule;
    TTargetFacts Facts;
    TRoad Road;
    TRoad WhenNoNewFile; // the new file refused for want of rights
};

TEST(SaveRules, TheRoadFollowsFromWhatTheTargetIs) {
    for (const TRoadRule& r : std::vector<TRoadRule>{
             {"a free name gets a new file, and nothing else", {Free}, NewFile, Refused},
             {"an ordinary file gets a new file beside it", {File}, NewFile, InPlace},
             {"a link is written in place", {.Kind = File, .IsLink = true}, InPlace, InPlace},
             {"a file that may not be replaced is written in place",
              {.Kind = File, .Opened = Denied},
              InPlace,
              InPlace},
             {"a file held all the while it is checked is not saved over",
              {.Kind = File, .Opened = Held},
              Refused,
              Refused},
             {"a file that fails to open for another reason neither",
              {.Kind = File, .Opened = Other},
              Refused,
              Refused},
             {"a folder is never saved over", {Directory}, Refused, Refused},
             {"a read-only file neither", {ReadOnly}, Refused, Refused},
             {"a name that cannot be looked at neither", {Unseen}, Refused, Refused},
         }) {
        // The loop runs through all rows in one test, so without the trace a failure would show
        // two enum values and not say which row they came from.
        SCOPED_TRACE(r.Rule);
        EXPECT_EQ(RoadFor(r.Facts), r.Road);
        // WhenNoNewFile is compared only for rows whose road is NewFile. In the other rows the
        // column is filled in but never read.
        if (RoadFor(r.Facts) == NewFile) {
            // Denied is the one failure with a way out, and only where a file exists: File falls
            // back to InPlace, while Free has nothing to write into and is Refused.
            EXPECT_EQ(RoadWhenNoNewFile(r.Facts, Denied), r.WhenNoNewFile);
            // Every other failure to make the new file means writes fail.
            for (const TFailure other : {Other, Held, Missing, Exists, TooLong})
                EXPECT_EQ(RoadWhenNoNewFile(r.Facts, other), Refused);
        }
    }
}

struct TCodeRule {
    const char* Rule;
    // The system's error number as GetLastError gives it, written as a literal so that the table
    // needs no Windows header.
    std::uint32_t Code;
    TFailure Failure;
};

// Which of the system's answers mean a holder, worth a wait, and which a
// lasting refusal.
TEST(SaveRules, TheSystemsCodesAreToldApart) {
    // The group a code falls in steers the later rules. Code 32 becomes Held, which
    // WorthWaitingFor accepts. Code 5 becomes Denied, which is not waited for but lets an ordinary
    // file be written in place. Moving a code to another group therefore changes what a save does,
    // not just what it reports.
    for (const TCodeRule& r : std::vector<TCodeRule>{
             {"worked", 0, None},
             {"no file", 2, Missing},
             {"no folder on the way", 3, Missing},
             {"a sharing violation is a holder", 32, Held},
             {"so is a lock", 33, Held},
             {"and a replace that could not remove the replaced file", 1175, Held},
             {"and a file a viewer maps into memory", 1224, Held},
             {"a refusal of rights is lasting", 5, Denied},
             {"so is a write-protected disk", 19, Denied},
             {"a name taken", 80, Exists},
             {"an object taken", 183, Exists},
             {"a name too long", 206, TooLong},
             {"a name too long on a share that counts bytes", 123, TooLong},
             {"a call the system does not have", 87, Unsupported},
             {"or the file system", 50, Unsupported},
             {"a full disk is anything else", 112, Other},
             {"so is a network gone", 64, Other},
         }) {
        SCOPED_TRACE(r.Rule);
        EXPECT_EQ(FailureOf(r.Code), r.Failure);
    }
}

TEST(SaveRules, WhatTheLooksAnswerCountsAs) {
    // The target's name before the save.
    EXPECT_EQ(KindOf(Missing, false, false), Free);
    // A failed look must not pass for a free name: Free would lead to a new file, whereas Unseen
    // is refused by the road table.
    for (const TFailure other : {Denied, Held, Other, TooLong})
        EXPECT_EQ(KindOf(other, false, false), Unseen);
    // The first flag marks a folder and the second a read-only file. They come into play once the
    // look itself has worked, hence None in these three calls.
    EXPECT_EQ(KindOf(None, true, false), Directory);
    EXPECT_EQ(KindOf(None, false, true), ReadOnly);
    EXPECT_EQ(KindOf(None, false, false), File);
    // A name that cannot be opened holds nothing only when it is missing.
    EXPECT_EQ(HoldsWhenUnopened(Missing), Nothing);
    // Unknown is kept apart from Nothing because the rename rules treat them differently: Nothing
    // at a name that was free lets the rename go ahead. TooLong is Unknown here although
    // NameIsFree accepts it.
    for (const TFailure other : {Denied, Held, Other, TooLong, Exists})
        EXPECT_EQ(HoldsWhenUnopened(other), Unknown);
    // A name beside the target is free where it is missing, or too long to
    // look at (the creation then says so); taken whatever else is said.
    EXPECT_TRUE(NameIsFree(Missing));
    EXPECT_TRUE(NameIsFree(TooLong));
    // None means that the look worked, so something is there and the name is taken.
    for (const TFailure other : {None, Denied, Held, Other}) EXPECT_FALSE(NameIsFree(other));
}

struct TLinkRule {
    const char* Rule;
    // Left empty, the facts describe a plain file: one name, no reparse tag, leading nowhere else.
    TLinkFacts Facts;
    bool Link;
};

TEST(SaveRules, WhatCountsAsALink) {
    // A link is written in place, as the road table says, because a rename would put a new file at
    // this one name: a symbolic link would be replaced itself, and the other hard links would keep
    // the old bytes. A reparse tag alone does not make a link. The two link tags have the bit
    // 0x20000000 set, with which Windows marks a tag that stands for another name; the
    // deduplicated and compressed ones do not.
    for (const TLinkRule& r : std::vector<TLinkRule>{
             {"a file of one name", {}, false},
             {"one of several hard links", {.Names = 2}, true},
             {"a symbolic link", {.ReparseTag = 0xA000000C}, true},
             {"a junction", {.ReparseTag = 0xA0000003}, true},
             {"a deduplicated file holds the file itself", {.ReparseTag = 0x80000013}, false},
             {"so does a compressed one", {.ReparseTag = 0x80000017}, false},
             {"a name that leads elsewhere (a Unix link under Wine)",
              {.LeadsElsewhere = true},
              true},
         }) {
        SCOPED_TRACE(r.Rule);
        EXPECT_EQ(IsLink(r.Facts), r.Link);
    }
}

TEST(SaveRules, TwoFilesAreOneByTheirIdsOrElseTheirPaths) {
    // An empty TFileId means that the file has no ID to compare.
    const TFileId one{1}, other{2}, none{};
    // With both IDs known, each of the three path answers must be overruled: equal IDs give Same
    // even where the paths say Different, as two names of one file would.
    for (const TSameness paths : {TSameness::Same, TSameness::Different, TSameness::Unknown}) {
        EXPECT_EQ(Sameness(one, one, paths), TSameness::Same);
        EXPECT_EQ(Sameness(one, other, paths), TSameness::Different);
        // Where either has no ID only the paths tell.
        EXPECT_EQ(Sameness(none, one, paths), paths);
        EXPECT_EQ(Sameness(one, none, paths), paths);
        EXPECT_EQ(Sameness(none, none, paths), paths);
    }
}

struct TBeforeRule {
    const char* Rule;
    // Whether the name was free when the save began. It decides what must still be found there:
    // Nothing is right for a free name, but means that the old file has vanished if there was one.
    bool WasFree;
    THolds Target;
    TBeforeRename Step;
};

TEST(SaveRules, TheRenameGoesAheadOnlyOverWhatWasChecked) {
    using enum TBeforeRename;
    // The local using enum makes NotSaved mean the value of TBeforeRename here, hiding the one of
    // TAfter that the whole namespace sees.
    for (const TBeforeRule& r : std::vector<TBeforeRule>{
             {"the old file still there", false, OldPicture, Rename},
             {"the free name still free", true, Nothing, Rename},
             {"another program's file put in the old one's place", false, OtherFile, NotSaved},
             {"a folder put there", false, Folder, NotSaved},
             {"the old file gone meanwhile", false, Nothing, NotSaved},
             {"a file made at the free name", true, OtherFile, NotSaved},
             {"a folder made at the free name", true, Folder, NotSaved},
             {"the name cannot be looked at", false, Unknown, NotSaved},
         }) {
        SCOPED_TRACE(r.Rule);
        EXPECT_EQ(BeforeRename(r.WasFree, r.Target), r.Step);
    }
}

TEST(SaveRules, PermissionsAreGivenUpOnlyWhereTheyCannotBeWritten) {
    for (const TFailure goesOn : {None, Denied, Unsupported})
        EXPECT_TRUE(GoesOnWithoutPermissions(goesOn));
    // These say nothing about whether permissions can be written at all, so the save must not
    // quietly go on without them.
    for (const TFailure stops : {Other, Held, Missing})
        EXPECT_FALSE(GoesOnWithoutPermissions(stops));
}

struct TRenameFailureRule {
    const char* Rule;
    // What the rename answered, what opening the target with the right to delete then answered,
    // and the failure the two together count as.
    TFailure Said, OpenedForDelete, Counts;
};

TEST(SaveRules, ARefusedRenameIsAHolderWhereTheTargetMayStillBeDeleted) {
    // The second answer matters only when the rename said Denied, which can mean either a lasting
    // refusal or a program that has the target open. Denied with None or Held becomes Held and so
    // worth a wait; Denied with Denied or Missing stays Denied. Held, Other and Exists come back
    // unchanged.
    for (const TRenameFailureRule& r : std::vector<TRenameFailureRule>{
             {"refused, and the target opens for delete: a holder that shares delete", Denied, None,
              Held},
             {"refused, and the target's open is a sharing violation", Denied, Held, Held},
             {"refused, and the target refuses delete too: lasting", Denied, Denied, Denied},
             {"refused, and the target gone", Denied, Missing, Denied},
             {"a sharing violation stays one", Held, None, Held},
             {"anything else stays as it is", Other, None, Other},
             {"a name taken too", Exists, None, Exists},
         }) {
        SCOPED_TRACE(r.Rule);
        EXPECT_EQ(RenameFailure(r.Said, r.OpenedForDelete), r.Counts);
    }
}

struct TAfterRule {
    const char* Rule;
    // Said left out means that the rename reported success.
    TAfterRename Seen;
    TAfter After;
};

TEST(SaveRules, AfterTheRenameOnlyTheLookSaysWhetherItWasSaved) {
    // The target's content comes first: NewPicture there is Saved even when the call said Other.
    // Only when the target is Unknown does the call's word count, and then only if the new file is
    // not still seen at its own name. RenameAgain needs Exists, a name that was free and is still
    // empty, and fewer tries than takenButFreeTries, which keeps the retries from going on
    // endlessly.
    for (const TAfterRule& r : std::vector<TAfterRule>{
             {"renamed", {.Target = NewPicture, .NewFile = Nothing}, Saved},
             {"said it failed, yet the target holds the new file",
              {.Said = Other, .Target = NewPicture, .NewFile = Nothing},
              Saved},
             {"said it worked and did nothing",
              {.Target = OtherFile, .NewFile = NewPicture},
              NotSaved},
             {"refused", {.Said = Denied, .Target = OtherFile, .NewFile = NewPicture}, NotSaved},
             {"held all the while",
              {.Said = Held, .Target = OtherFile, .NewFile = NewPicture},
              NotSavedHeld},
             {"a folder at the target's name",
              {.Said = Denied, .Target = Folder, .NewFile = NewPicture},
              NotSaved},
             {"said it worked, and the target cannot be looked at",
              {.Target = Unknown, .NewFile = Nothing},
              Saved},
             {"said it worked, and neither name can be looked at",
              {.Target = Unknown, .NewFile = Unknown},
              Saved},
             {"said it worked, the new file still at its name",
              {.Target = Unknown, .NewFile = NewPicture},
              NotSaved},
             {"said it failed, and nothing can be looked at",
              {.Said = Other, .Target = Unknown, .NewFile = Unknown},
              NotSaved},
             {"a free name said taken with nothing there: tried again",
              {.Said = Exists, .Target = Nothing, .NewFile = NewPicture, .TargetWasFree = true},
              RenameAgain},
             {"but not for ever",
              {.Said = Exists,
              .Target = Nothing,
              .NewFile = NewPicture,
              .TargetWasFree = true,
              .TakenButFree = takenButFreeTries},
              NotSaved},
             {"a free name taken by another program's file",
              {.Said = Exists, .Target = OtherFile, .NewFile = NewPicture, .TargetWasFree = true},
              NotSaved},
             {"a free name taken by a folder",
              {.Said = Exists, .Target = Folder, .NewFile = NewPicture, .TargetWasFree = true},
              NotSaved},
         }) {
        SCOPED_TRACE(r.Rule);
        EXPECT_EQ(AfterRename(r.Seen), r.After);
    }
}

TEST(SaveRules, ANewFileLeftIsCalledUnfinishedOnlyUntilItIsComplete) {
    EXPECT_EQ(KeptWhenNewFileStays(TPhase::Starting), TKept::Unfinished);
    EXPECT_EQ(KeptWhenNewFileStays(TPhase::Writing), TKept::Unfinished);
    // From Complete on, the file left behind may be the only copy of the new picture, so it must
    // not be reported as something unfinished.
    EXPECT_EQ(KeptWhenNewFileStays(TPhase::Complete), TKept::NewLeft);
    EXPECT_EQ(KeptWhenNewFileStays(TPhase::Placing), TKept::NewLeft);
}

// The suffix of the save's own files carries a check of the target's path:
// only a save of that target made it.
TEST(SaveRules, OwnFilesAreKnownByTheirSuffix) {
    const std::u16string target = u"C:\\pictures\\picture.bmp";
    const std::u16string suffix = OwnSuffix(target, 0x1234abcd);
    EXPECT_EQ(suffix.size(), ownSuffixLength);
    // Two characters and eight lower-case hexadecimal digits of the number make ten; what follows
    // is the check of the path.
    EXPECT_EQ(suffix.substr(0, 10), u".~1234abcd");
    EXPECT_TRUE(IsOwnSuffix(target, suffix));
    // The number alone must change the name, so that one target can have several such files beside
    // it.
    EXPECT_NE(OwnSuffix(target, 0x1234abce), suffix);
    // The file system's names do not care for case, nor do the checks.
    EXPECT_TRUE(IsOwnSuffix(u"c:\\Pictures\\PICTURE.bmp", suffix));
    EXPECT_FALSE(IsOwnSuffix(u"C:\\pictures\\other.bmp", suffix));
    std::u16string changed = suffix;
    // Position 17 lies in the check, which begins at 10. Swapping between two digits makes sure
    // that the character really changes.
    changed[17] = changed[17] == u'0' ? u'1' : u'0';
    // Besides the changed check: one character short, one too long, no check at all, and the
    // number in capitals. The suffix must match exactly, although the case of the target's path is
    // ignored.
    for (const std::u16string& other :
         {changed, suffix.substr(0, 17), suffix + u"0", std::u16string(u".~12345678"),
          std::u16string(u".~1234ABCD") + suffix.substr(10)})
        EXPECT_FALSE(IsOwnSuffix(target, other));
}

struct TLeftoverRule {
    const char* Rule;
    TLeftoverFacts Facts;
    TLeftover Fate;
};

TEST(SaveRules, WhatEarlierSavesLeftIsRemovedOrNamed) {
    using enum TLeftover;
    // Ownership and a successful open come first; only then do size and first bytes count. Two
    // files of 900 bytes part ways on their first two bytes: with unfinishedMark the file is
    // removed, with anything else it is named. This holds only if the mark stays in place until
    // the rest of the picture is written.
    for (const TLeftoverRule& r : std::vector<TLeftoverRule>{
             {"another program's file, whatever it holds", {.Own = false, .Size = 0}, LeftAlone},
             {"one a running save holds", {.Own = true, .Opened = Held, .Size = 0}, LeftAlone},
             {"one that cannot be opened", {.Own = true, .Opened = Denied, .Size = 9}, LeftAlone},
             {"made and nothing more", {.Own = true, .Size = 0}, Remove},
             {"the mark alone", {.Own = true, .Size = 2, .First = unfinishedMark}, Remove},
             {"the mark and half the picture",
              {.Own = true, .Size = 900, .First = unfinishedMark},
              Remove},
             {"complete: it may hold the only copy of a picture",
              {.Own = true, .Size = 900, .First = {'B', 'M'}},
              Name},
             {"complete with other first bytes", {.Own = true, .Size = 900, .First = {0, 1}}, Name},
         }) {
        SCOPED_TRACE(r.Rule);
        EXPECT_EQ(LeftoverFate(r.Facts), r.Fate);
    }
}

TEST(SaveRules, OnlyBriefHoldersAreWaitedFor) {
    EXPECT_TRUE(WorthWaitingFor(Held));
    // Waiting would not cure these, so it would only delay the answer.
    for (const TFailure lasting : {Denied, Missing, Exists, TooLong, Unsupported, Other})
        EXPECT_FALSE(WorthWaitingFor(lasting));
}

// The larger of the two files sets the bound: a scanner reads whichever it
// meets.
TEST(SaveRules, TheWaitGrowsWithTheLargerFileUpToABound) {
    EXPECT_EQ(HeldFileWait(0, 0), heldFileShortestWait);
    // 32 MiB, or 33,554,432 bytes, add 1000 to the shortest wait, whichever of the two files is
    // that large.
    EXPECT_EQ(HeldFileWait(32u << 20, 0), heldFileShortestWait + 1000);
    EXPECT_EQ(HeldFileWait(0, 32u << 20), heldFileShortestWait + 1000);
    // 400,000,000 bytes are about 11.9 times 32 MiB. The file of 1000 bytes must add nothing, in
    // either position.
    EXPECT_EQ(HeldFileWait(400'000'000, 1000), 13000u);
    EXPECT_EQ(HeldFileWait(1000, 400'000'000), 13000u);
    // 2 to the 40th is 32,768 times 32 MiB, which would add over 32 million, so the upper bound
    // decides. The 64-bit type is needed because the shift would overflow an int.
    EXPECT_EQ(HeldFileWait(std::uint64_t{1} << 40, 0), heldFileLongestWait);
}

// A clock that the calls and the pauses move on: every wait of one save
// draws on one bound, the held calls' own time included.
// Returns the pauses' milliseconds.
std::uint64_t WaitOnce(TWaitBudget& budget, std::uint64_t& now, unsigned callTakes,
                       unsigned bound) {
    std::uint64_t paused = 0;
    for (unsigned attempt = 0;; ++attempt) {
        // The clock moves by the call's length before the budget is asked, as it would after a
        // real call that found the file held.
        now += callTakes;
        // The call's length is passed too, since another try is expected to take as long again and
        // must still fit within the bound.
        const unsigned pause = budget.NextPause(attempt, now, callTakes, bound);
        // A pause of zero is the budget's way of saying to give up.
        if (pause == 0) break;
        EXPECT_LE(pause, 200u);
        now += pause;
        paused += pause;
    }
    // Closes this wait at the present time, so that work done before the next one is not counted
    // as waiting.
    budget.Ended(now);
    return paused;
}

TEST(SaveRules, AllTheWaitsOfASaveTogetherStayWithinTheBoundAsAClockMeasuresThem) {
    // With 500 the first step goes: call to 500, pause 10, call to 1010, pause 20, call to 1530.
    // Another call would end past 2000, so it stops there and 470 are left. With 1900 the first
    // call leaves no room for a second.
    for (const unsigned callTakes : {0u, 1u, 500u, 1900u}) {
        SCOPED_TRACE(callTakes);
        const unsigned bound = 2000;
        TWaitBudget budget;
        std::uint64_t now = 1'000'000;
        // The first step waits until another try would end past the bound:
        // its calls and pauses together stay within it.
        const std::uint64_t start = now;
        WaitOnce(budget, now, callTakes, bound);
        EXPECT_LE(now - start, bound);
        // The wait must not stop too early either: the longest pause, 200, and one more call would
        // have passed the bound.
        EXPECT_GT(now - start + 200 + callTakes, bound);
        EXPECT_EQ(budget.Spent(), now - start);
        // Every later step that meets a holder tries once and pauses only
        // for what is left of the bound.
        const std::uint64_t left = bound - budget.Spent();
        std::uint64_t paused = 0;
        for (int step = 0; step < 4; ++step) {
            now += 12345; // the save's other work between its waits
            paused += WaitOnce(budget, now, callTakes, bound);
        }
        // Four gaps of 12345 have gone by as well, so this and the next check would fail if time
        // between waits were charged.
        EXPECT_LE(paused, left);
        // Each later step still makes its one call even when nothing is left, so the total may
        // pass the bound by those four calls, but not by pauses.
        EXPECT_LE(budget.Spent(), bound + 4 * callTakes);
    }
    TWaitBudget budget;
    EXPECT_EQ(budget.NextPause(0, 100, 0, 2000), 10u);
    EXPECT_EQ(budget.NextPause(1, 110, 0, 2000), 20u);
    // The pauses start at 10 and then 20; doubling on to attempt 9 would give 5120, so the limit
    // of 200 holds here.
    EXPECT_EQ(budget.NextPause(9, 130, 0, 2000), 200u);
}

struct TRestoreRule {
    const char* Rule;
    TRestoreFacts Facts;
    TRestored Restored;
};

// Written in place and given up (the old file of 100 bytes here): "not
// restored" only where the target does not read back as its old bytes.
TEST(SaveRules, TheOldBytesCountAsBackOnlyWhenTheTargetHoldsThem) {
    using enum TRestored;
    // Sets the old size for each row, so that the rows name only what differs. Flags left out are
    // false.
    const auto facts = [](TRestoreFacts f) {
        f.OldSize = 100;
        return f;
    };
    // Without EndSet the length must prove that nothing is left over: 100 equals the old size and
    // is Whole, 150 is not, and an unknown length comes as 0, which does not match either. Without
    // Flushed the result is never Whole: reading back the old bytes makes it NotOnDisk, otherwise
    // it is NotRestored.
    for (const TRestoreRule& r : std::vector<TRestoreRule>{
             {"all written back, end set, flushed",
              facts({.CopiedBack = true, .Flushed = true, .EndSet = true, .SizeNow = 100}), Whole},
             {"the end not set, the file as long as before",
              facts({.CopiedBack = true, .Flushed = true, .SizeNow = 100}), Whole},
             {"the end not set, the file grown with the new bytes",
              facts({.CopiedBack = true, .Flushed = true, .SizeNow = 150}), NotRestored},
             {"the end not set, the length unknown",
              facts({.CopiedBack = true, .Flushed = true, .SizeNow = 0}), NotRestored},
             {"not all written back", facts({.Flushed = true, .EndSet = true, .SizeNow = 100}),
              NotRestored},
             {"not flushed, and it reads back as before",
              facts({.CopiedBack = true, .EndSet = true, .SizeNow = 100, .ReadsBackOld = true}),
              NotOnDisk},
             {"not flushed, and it does not",
              facts({.CopiedBack = true, .EndSet = true, .SizeNow = 100}), NotRestored},
         }) {
        SCOPED_TRACE(r.Rule);
        EXPECT_EQ(Restored(r.Facts), r.Restored);
    }
}

// The end of a save in place is set only between two flushes.
TEST(SaveRules, TheEndIsSetOnlyOnceTheNewBytesAreOnDisk) {
    using enum TFinishStep;
    const auto end = std::find(inPlaceFinish.begin(), inPlaceFinish.end(), SetEnd);
    // Has to stop the test: with no SetEnd in the list the next search would run over all of it
    // and could pass on a Flush that proves nothing about the order.
    ASSERT_NE(end, inPlaceFinish.end());
    // The search stops short of SetEnd and returns end when it finds nothing, so a difference
    // means that a Flush comes before it. Setting the end can cut off old bytes, which must not
    // happen while the new ones may still be lost.
    EXPECT_NE(std::find(inPlaceFinish.begin(), end, Flush), end);
    EXPECT_EQ(inPlaceFinish.back(), Flush);
}

} // namespace
