// Saving when the system answers one of its steps with a failure that its
// documentation lists: whatever fails, the target holds the old picture or
// the new one byte for byte, or, where neither can take the name back, both
// are kept and the error names them; nothing of the save's own is left
// unnamed, and the error says what went wrong.
#include <gtest/gtest.h>

#include <windows.h>

#include <new>
#include <optional>

#include "ErrorText.h"
#include "FailingAllocations.h"
#include "FileFaults.h"
#include "TestFiles.h"
#include "TestPicture.h"
#include "base/FileStreams.h"
#include "base/SaveRules.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"

namespace {

TBitmap FilledPicture(int width, int height, std::uint8_t shade) {
    return TTestPicture(width, height).Fill(RgbColor(shade, 1, 2));
}

// What the target's name holds afterwards.
enum class TOutcome { Old, New, Nothing, Strangers, Folder, Unchecked };

// How long the save waits for holders, on the tests' clock: not at all, a
// while, or all the bound allows.
enum class TWait { None, Some, Full };

// The error, and with it the files it names as left.
enum class TError {
    None,
    Write,       // ストリームへの書き込みエラー, nothing left
    Create,      // を作成できません, nothing left
    Both,        // both pictures left beside the target
    NewOnly,     // the old picture gone, the new one left beside the target
    AfterSave,   // saved; the old picture left beside it
    Unfinished,  // not saved; the unfinished new file left beside it
    NotRestored, // written in place; the old picture left in the temporary folder
    OldOnly,     // the new picture gone, the old one left beside the target
    CopyLeft,    // not saved; the copy of the old picture left in the temporary folder
    OutOfMemory, // メモリが不足しています, nothing left
    TheirsKept,  // saved; what another program put at the name left beside it
};

struct TCase {
    const char* Name;
    std::vector<TFileFault> Faults;
    TOutcome Outcome;
    TError Error;
    TWait Wait = TWait::None;
    // Where set, the folder takes names of at most so many characters, and
    // the target's name has just as many.
    std::size_t LongestName = 0;
    // Where set, what a new picture longer than the old one ends with.
    std::optional<std::pair<TOutcome, TError>> WhenLonger = {};
};

using TBytes = std::vector<std::uint8_t>;

TBytes Bytes(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

std::string Text(const char* format, std::vector<std::string> paths) {
    std::string text = format;
    for (const std::string& path : paths) text.replace(text.find("%s"), 2, path);
    return text;
}

// The files a save of name may leave in the temporary folder.
std::vector<std::filesystem::path> KeepFiles(const std::string& name) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        if (entry.path().filename().string().rfind(name + ".~", 0) == 0)
            found.push_back(entry.path());
    return found;
}

constexpr DWORD sharing = ERROR_SHARING_VIOLATION, denied = ERROR_ACCESS_DENIED,
                full = ERROR_DISK_FULL, unableToMove = ERROR_UNABLE_TO_MOVE_REPLACEMENT,
                unableToMove2 = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
                unableToRemove = ERROR_UNABLE_TO_REMOVE_REPLACED, refused = ERROR_WRITE_PROTECT,
                notFound = ERROR_FILE_NOT_FOUND, pathNotFound = ERROR_PATH_NOT_FOUND,
                networkGone = ERROR_NETNAME_DELETED, tooLong = ERROR_FILENAME_EXCED_RANGE,
                invalidName = ERROR_INVALID_NAME, taken = ERROR_ALREADY_EXISTS,
                answersThere = ERROR_SUCCESS;
using enum TFileStep;
using enum TFaultEffect;

// Faults met while replacing a file that is there. The first new file made
// is the one beside the target (Create 0); the target is first opened to
// see whether it may be replaced (Open 0); the first identity asked for is
// the old file's (Identity 0), the next the new file's.
const std::vector<TCase> replacing = {
    {"no fault", {}, TOutcome::New, TError::None},
    {"name taken meanwhile", {{Create, ERROR_FILE_EXISTS, 2}}, TOutcome::New, TError::None},
    {"full disk at the first write", {{Write, full}}, TOutcome::Old, TError::Write},
    {"full disk half-way", {{Write, full, -1, 1}}, TOutcome::Old, TError::Write},
    {"flush fails", {{Flush, full}}, TOutcome::Old, TError::Write},
    // Only a refusal for want of rights sends the save in place; every other
    // failure to make the new file is raised.
    {"no room for a new file", {{Create, full}}, TOutcome::Old, TError::Create},
    {"folder gone", {{Create, pathNotFound}}, TOutcome::Old, TError::Create},
    {"network name deleted", {{Create, networkGone}}, TOutcome::Old, TError::Create},
    {"name with its suffix too long", {{Create, tooLong}}, TOutcome::New, TError::None},
    {"name too long on a share", {{Create, invalidName}}, TOutcome::New, TError::None},
    {"short name too long as well", {{Create, tooLong, -1}}, TOutcome::Old, TError::Create},
    // The new file's name is cut to fit; the backup's must be cut as short.
    {"folder takes only names cut short", {}, TOutcome::New, TError::None, TWait::None, 60},
    {"folder takes no name with a suffix", {}, TOutcome::Old, TError::Create, TWait::None, 30},
    {"attributes cannot be read", {{Attributes, denied}}, TOutcome::Old, TError::Create},
    {"network fails at the look", {{Attributes, networkGone}}, TOutcome::Old, TError::Create},
    {"held while it is checked", {{Open, sharing, 3}}, TOutcome::New, TError::None, TWait::Some},
    {"held all the while it is checked",
     {{Open, sharing, -1}},
     TOutcome::Old,
     TError::Create,
     TWait::Full},
    {"old file's identity unknown", {{Identity, denied}}, TOutcome::Old, TError::Create},
    // Identity 1 and 2 are the final paths of the link check.
    {"new file's identity unknown", {{Identity, denied, -1, 3}}, TOutcome::Old, TError::Create},
    {"old file held a moment",
     {{Replace, unableToRemove, 3}},
     TOutcome::New,
     TError::None,
     TWait::Some},
    {"old file held", {{Replace, unableToRemove, -1}}, TOutcome::Old, TError::Create, TWait::Full},
    {"the replace says it worked and does nothing",
     {{Replace, 0, 1, 0, DoesNothing}},
     TOutcome::Old,
     TError::Create},
    {"another program swaps the target just before the replace",
     {{Replace, 0, 1, 0, TargetSwapped}},
     TOutcome::New,
     TError::TheirsKept},
    {"new file cannot be renamed", {{Replace, unableToMove}}, TOutcome::Old, TError::Create},
    {"new file cannot be renamed, old one gone",
     {{Replace, unableToMove, 1, 0, OldFileGone}},
     TOutcome::New,
     TError::None},
    {"and it cannot be moved either",
     {{Replace, unableToMove, 1, 0, OldFileGone}, {Move, refused, -1}},
     TOutcome::Nothing,
     TError::NewOnly},
    {"new file cannot be moved, old one at the backup name",
     {{Replace, unableToMove2}},
     TOutcome::New,
     TError::None},
    {"and the moves say they worked and do nothing",
     {{Replace, unableToMove2}, {Move, 0, -1, 0, DoesNothing}},
     TOutcome::Nothing,
     TError::Both},
    {"and the move that finishes it fails once",
     {{Replace, unableToMove2}, {Move, refused}},
     TOutcome::Old,
     TError::Create},
    {"and neither file can be moved back",
     {{Replace, unableToMove2}, {Move, refused, -1}},
     TOutcome::Nothing,
     TError::Both},
    {"and another program takes the name meanwhile",
     {{Replace, unableToMove2, 1, 0, NameTaken}},
     TOutcome::Strangers,
     TError::Both},
    {"new file taken away before the replace",
     {{Replace, notFound, 1, 0, NewFileGone}},
     TOutcome::Old,
     TError::Create},
    {"new file taken away, old one at the backup name",
     {{Replace, unableToMove2, 1, 0, NewFileGone}},
     TOutcome::Old,
     TError::Create},
    {"and the old one cannot be moved back",
     {{Replace, unableToMove2, 1, 0, NewFileGone}, {Move, refused, -1}},
     TOutcome::Nothing,
     TError::OldOnly},
    {"permissions cannot be merged", {{Replace, denied}}, TOutcome::New, TError::None},
    {"brief sharing violation", {{Replace, sharing, 3}}, TOutcome::New, TError::None, TWait::Some},
    // A refusal is not waited for: the merge is given up once, then the save.
    {"refused", {{Replace, denied, 3}}, TOutcome::Old, TError::Create},
    {"lasting sharing violation",
     {{Replace, sharing, -1}},
     TOutcome::Old,
     TError::Create,
     TWait::Full},
    {"backup held a moment", {{Delete, sharing, 3}}, TOutcome::New, TError::None, TWait::Some},
    {"backup held", {{Delete, sharing, -1}}, TOutcome::New, TError::AfterSave, TWait::Full},
    {"the backup's delete says it worked and does nothing",
     {{Delete, 0, -1, 0, DoesNothing}},
     TOutcome::New,
     TError::AfterSave},
    {"replaced, then nothing can be looked at",
     {{Identity, denied, -1, 4}},
     TOutcome::New,
     TError::AfterSave},
    {"new file cannot be deleted after a failed replace",
     {{Replace, unableToMove}, {Delete, denied, -1}},
     TOutcome::Old,
     TError::Unfinished},
    {"and its delete says it worked and does nothing",
     {{Replace, unableToMove}, {Delete, 0, -1, 0, DoesNothing}},
     TOutcome::Old,
     TError::Unfinished},
    // The writer itself stops short after the headers (Write 1 is the rows).
    {"memory runs out in the writer",
     {{Write, 0, 1, 1, OutOfMemory}},
     TOutcome::Old,
     TError::OutOfMemory},
    {"and the unfinished file cannot be deleted",
     {{Write, 0, 1, 1, OutOfMemory}, {Dispose, denied, -1}, {Delete, denied, -1}},
     TOutcome::Old,
     TError::Unfinished},
};

// Faults met while the target is written in place (the folder refuses new
// files, so every save goes that way). The old bytes are first copied to a
// file in the temporary folder (Create 1, Write 0, Flush 0); the target is
// opened for it after the check (Open 1).
const TFileFault noNewFiles{Create, denied, 1};
const std::vector<TCase> inPlace = {
    {"no further fault", {noNewFiles}, TOutcome::New, TError::None},
    {"held a moment",
     {noNewFiles, {Open, sharing, 3, 1}},
     TOutcome::New,
     TError::None,
     TWait::Some},
    {"cannot be opened either", {noNewFiles, {Open, denied, 1, 1}}, TOutcome::Old, TError::Create},
    {"no room for the old bytes",
     {noNewFiles, {Create, full, 1, 1}},
     TOutcome::Old,
     TError::Create},
    {"old bytes cannot be flushed", {noNewFiles, {Flush, full}}, TOutcome::Old, TError::Create},
    {"full disk at a write", {noNewFiles, {Write, full, 1, 2}}, TOutcome::Old, TError::Write},
    {"flush fails", {noNewFiles, {Flush, full, 1, 1}}, TOutcome::Old, TError::Write},
    {"end of file cannot be set", {noNewFiles, {SetEnd, full}}, TOutcome::Old, TError::Write},
    {"second flush fails", {noNewFiles, {Flush, full, 1, 2}}, TOutcome::Old, TError::Write},
    // The end is set only after the flush: a file cut short first would
    // need room again to take the old bytes back.
    {"the disk fills up while the new bytes go to it",
     {noNewFiles, {Flush, full, 1, 1}, {Write, full, -1, 3, NoRoom}},
     TOutcome::Old,
     TError::Write},
    {"full disk from a write on",
     {noNewFiles, {Write, full, -1, 2}},
     TOutcome::Unchecked,
     TError::NotRestored},
    // Cut short, the file holds just the old bytes again where the new ones
    // never went past them.
    {"end of file cannot be set, nor put back",
     {noNewFiles, {SetEnd, full, -1}},
     TOutcome::Old,
     TError::Write,
     TWait::None,
     0,
     std::pair{TOutcome::Unchecked, TError::NotRestored}},
    {"old bytes cannot be read back",
     {noNewFiles, {Write, full, 1, 2}, {Read, full, -1, 2}},
     TOutcome::Unchecked,
     TError::NotRestored},
    {"old bytes cannot be read", {noNewFiles, {Read, full}}, TOutcome::Old, TError::Create},
    {"old bytes cannot be flushed, nor their copy removed",
     {noNewFiles, {Flush, full}, {Dispose, denied, -1}, {Delete, denied, -1}},
     TOutcome::Old,
     TError::Unfinished},
    {"saved, but the copy cannot be removed",
     {noNewFiles, {Dispose, denied, -1}, {Delete, denied, -1}},
     TOutcome::New,
     TError::AfterSave},
    {"saved, and the copy's removals say they worked and do nothing",
     {noNewFiles, {Dispose, 0, -1, 0, DoesNothing}, {Delete, 0, -1, 0, DoesNothing}},
     TOutcome::New,
     TError::AfterSave},
    {"full disk at a write, and the copy cannot be removed",
     {noNewFiles, {Write, full, 1, 2}, {Dispose, denied, -1}, {Delete, denied, -1}},
     TOutcome::Old,
     TError::CopyLeft},
    // The writer itself stops short after the headers (Write 1; Write 0 is
    // the copy of the old bytes).
    {"memory runs out in the writer",
     {noNewFiles, {Write, 0, 1, 2, OutOfMemory}},
     TOutcome::Old,
     TError::OutOfMemory},
    {"and the old bytes cannot be put back",
     {noNewFiles, {Write, 0, 1, 2, OutOfMemory}, {Write, full, -1, 3}},
     TOutcome::Unchecked,
     TError::NotRestored},
    {"and their copy cannot be removed",
     {noNewFiles, {Write, 0, 1, 2, OutOfMemory}, {Dispose, denied, -1}, {Delete, denied, -1}},
     TOutcome::Old,
     TError::CopyLeft},
};

// Faults met while saving under a new name.
const std::vector<TCase> creating = {
    {"no fault", {}, TOutcome::New, TError::None},
    {"folder takes no new files", {{Create, denied, -1}}, TOutcome::Nothing, TError::Create},
    {"no room", {{Create, full}}, TOutcome::Nothing, TError::Create},
    {"full disk", {{Write, full}}, TOutcome::Nothing, TError::Write},
    {"attributes cannot be read", {{Attributes, denied}}, TOutcome::Nothing, TError::Create},
    {"every name said to be taken",
     {{Attributes, answersThere, -1, 1}},
     TOutcome::Nothing,
     TError::Create},
    {"new file's identity unknown", {{Identity, denied, -1}}, TOutcome::Nothing, TError::Create},
    {"brief sharing violation", {{Rename, sharing, 3}}, TOutcome::New, TError::None, TWait::Some},
    {"lasting refusal", {{Rename, denied, -1}}, TOutcome::Nothing, TError::Create},
    // Another program's file that takes the name meanwhile is replaced and
    // kept beside it; a folder is neither.
    {"name taken meanwhile", {{Rename, taken, 1, 0, NameTaken}}, TOutcome::New, TError::TheirsKept},
    {"a folder takes the name meanwhile",
     {{Rename, taken, 1, 0, FolderTaken}},
     TOutcome::Folder,
     TError::NewOnly},
    {"the rename says it worked and does nothing",
     {{Rename, 0, 1, 0, DoesNothing}},
     TOutcome::New,
     TError::None},
    {"and so does the move that finishes it",
     {{Rename, 0, 1, 0, DoesNothing}, {Move, 0, -1, 0, DoesNothing}},
     TOutcome::Nothing,
     TError::NewOnly},
    {"unfinished file deleted by name",
     {{Write, full}, {Dispose, denied, -1}},
     TOutcome::Nothing,
     TError::Write},
    {"unfinished file cannot be deleted",
     {{Write, full}, {Dispose, denied, -1}, {Delete, denied, -1}},
     TOutcome::Nothing,
     TError::Unfinished},
    {"its removals say they worked and do nothing",
     {{Write, full}, {Dispose, 0, -1, 0, DoesNothing}, {Delete, 0, -1, 0, DoesNothing}},
     TOutcome::Nothing,
     TError::Unfinished},
};

class SaveFaults : public testing::Test {
protected:
    // Old and new pictures of both orders of size: a new file shorter than
    // the old one must not keep the old one's tail.
    const std::vector<std::pair<TBitmap, TBitmap>> Pairs = {
        {FilledPicture(5, 4, 1), FilledPicture(90, 60, 2)},
        {FilledPicture(90, 60, 3), FilledPicture(5, 4, 4)}};

    // Each case runs with file IDs that keep across renames (NTFS, ReFS,
    // Wine) and with IDs that change (FAT, exFAT).
    void Check(const std::vector<TCase>& cases, bool targetThere) {
        for (const bool fatIds : {false, true})
            for (const auto& [before, after] : Pairs)
                for (const TCase& c : cases) {
                    SCOPED_TRACE(std::string(c.Name) + (fatIds ? " (FAT)" : ""));
                    Run(c, targetThere, fatIds, before, after);
                }
    }

    void Run(const TCase& c, bool targetThere, bool fatIds, const TBitmap& before,
             const TBitmap& after) {
        TScratchFolder folder;
        const std::string name = c.LongestName ? std::string(c.LongestName - 4, 'p') + ".bmp"
                                               : std::string("picture.bmp");
        const auto target = folder / name;
        if (targetThere) SaveBitmapFile(before, target);
        const auto keptBefore = KeepFiles(name);
        const TBytes oldBytes = targetThere ? BitmapBytes(before) : TBytes();
        const TBytes newBytes = BitmapBytes(after);
        std::string error;
        unsigned slept = 0;
        {
            const TInjectedFileFaults faults(c.Faults, 0, c.LongestName, fatIds);
            error = ErrorOf([&] {
                try {
                    SaveBitmapFile(after, target);
                } catch (const std::bad_alloc&) {
                    throw EOutOfMemory(); // as the error display words it
                }
            });
            slept = faults.Slept();
        }
        const auto [outcome, kind] = c.WhenLonger && newBytes.size() > oldBytes.size()
                                         ? *c.WhenLonger
                                         : std::pair{c.Outcome, c.Error};
        std::vector<std::filesystem::path> left;
        for (const std::string& other : folder.Names())
            if (other != name) left.push_back(folder / other);
        for (const auto& kept : KeepFiles(name))
            if (std::find(keptBefore.begin(), keptBefore.end(), kept) == keptBefore.end())
                left.push_back(kept);
        EXPECT_EQ(error, Expected(kind, target, left, oldBytes, newBytes));
        for (const auto& file : left)
            if (file.parent_path() != folder.Path()) std::filesystem::remove(file);
        // One bound for all the waits of the save together.
        const unsigned bound = HeldFileWait(std::max(oldBytes.size(), newBytes.size()));
        switch (c.Wait) {
        case TWait::None:
            EXPECT_EQ(slept, 0u);
            break;
        case TWait::Some:
            EXPECT_GT(slept, 0u);
            EXPECT_LT(slept, bound);
            break;
        case TWait::Full:
            EXPECT_EQ(slept, bound);
            break;
        }
        const bool there = std::filesystem::exists(target);
        switch (outcome) {
        case TOutcome::Old:
            EXPECT_TRUE(there && FileBytes(target) == oldBytes);
            break;
        case TOutcome::New:
            EXPECT_TRUE(there && FileBytes(target) == newBytes);
            break;
        case TOutcome::Strangers:
            EXPECT_TRUE(there && FileBytes(target) == Bytes(strangersBytes));
            break;
        case TOutcome::Folder:
            EXPECT_TRUE(std::filesystem::is_directory(target));
            break;
        case TOutcome::Nothing:
            EXPECT_FALSE(there);
            break;
        case TOutcome::Unchecked:
            break;
        }
        // "Not restored" is said only where the target lacks the old bytes.
        if (kind == TError::NotRestored) {
            EXPECT_NE(FileBytes(target), oldBytes);
        }
    }

    // The error the case expects, naming the files it left; each of them
    // must hold what the text says it holds.
    static std::string Expected(TError kind, const std::filesystem::path& target,
                                const std::vector<std::filesystem::path>& left,
                                const TBytes& before, const TBytes& after) {
        const auto holding = [&](const TBytes& bytes) {
            for (const auto& file : left)
                if (FileBytes(file) == bytes) return PathText(file);
            return std::string("(no file holds it)");
        };
        const std::string shown = PathText(target);
        const bool nothingLeft = kind == TError::None || kind == TError::Write ||
                                 kind == TError::Create || kind == TError::OutOfMemory;
        const std::size_t expectedLeft = kind == TError::Both ? 2 : nothingLeft ? 0 : 1;
        // A folder another program made is not the save's to name.
        const auto folders = std::count_if(left.begin(), left.end(), [](const auto& file) {
            return std::filesystem::is_directory(file);
        });
        if (folders != 0) return std::to_string(folders) + " folders left";
        if (left.size() != expectedLeft) return std::to_string(left.size()) + " files left";
        switch (kind) {
        case TError::None:
            return "no error";
        case TError::Write:
            return "ストリームへの書き込みエラー";
        case TError::Create:
            return Text("ファイル %s を作成できません", {shown});
        case TError::Both:
            return Text(
                "ファイル %s を置き換えられません。元の画像は %s に、新しい画像は %s にあります",
                {shown, holding(before), holding(after)});
        case TError::NewOnly:
            return Text("ファイル %s を置き換えられません。新しい画像は %s にあります",
                        {shown, holding(after)});
        case TError::AfterSave:
            return Text("ファイル %s を保存しました。元の画像は %s に残っています",
                        {shown, holding(before)});
        case TError::Unfinished:
            return Text("ファイル %s を作成できません。書きかけのファイル %s を削除できません",
                        {shown, PathText(left[0])});
        case TError::NotRestored:
            return Text("ファイル %s を元に戻せません。元の画像は %s にあります",
                        {shown, holding(before)});
        case TError::OldOnly:
            return Text("ファイル %s を置き換えられません。元の画像は %s にあります",
                        {shown, holding(before)});
        case TError::CopyLeft:
            return Text("ファイル %s を保存できません。元の画像の写しが %s に残っています",
                        {shown, holding(before)});
        case TError::OutOfMemory:
            return "メモリが不足しています";
        case TError::TheirsKept:
            return Text("ファイル %s を保存しました。元の画像は %s に残っています",
                        {shown, holding(Bytes(strangersBytes))});
        }
        return "";
    }
};

TEST_F(SaveFaults, ReplacingAFileEndsWithTheOldOrTheNewPicture) {
    Check(replacing, true);
}

TEST_F(SaveFaults, WritingInPlacePutsTheOldBytesBackOnFailure) {
    Check(inPlace, true);
}

TEST_F(SaveFaults, ANewFileIsThereWholeOrNotAtAll) {
    Check(creating, false);
}

// The refusals that brief holders cause are tried again for a while; the
// others end the save at once.
TEST_F(SaveFaults, TransientRefusalsAreRetriedAndOthersAreNot) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    SaveBitmapFile(FilledPicture(3, 3, 1), target);
    for (const DWORD code : {sharing, denied, unableToRemove, unableToMove}) {
        const TInjectedFileFaults faults({{Replace, code, -1}});
        EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(FilledPicture(4, 4, 2), target); }),
                  "ファイル " + PathText(target) + " を作成できません");
        if (code == unableToMove)
            EXPECT_EQ(faults.Calls(Replace), 1) << code;
        else if (code == denied) // once more without the permissions' merge
            EXPECT_EQ(faults.Calls(Replace), 2) << code;
        else
            EXPECT_GT(faults.Calls(Replace), 2) << code;
    }
    EXPECT_EQ(FileBytes(target), BitmapBytes(FilledPicture(3, 3, 1)));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
}

// Every step that a holder can stop held at once: all the waits together
// still stay within the one bound.
TEST_F(SaveFaults, AllTheWaitsOfOneSaveStayWithinOneBound) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    SaveBitmapFile(FilledPicture(3, 3, 1), target);
    const TInjectedFileFaults faults({{Open, sharing, 5}, {Replace, unableToRemove, -1}});
    EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(FilledPicture(4, 4, 2), target); }),
              "ファイル " + PathText(target) + " を作成できません");
    EXPECT_EQ(faults.Slept(), heldFileShortestWait);
    EXPECT_EQ(FileBytes(target), BitmapBytes(FilledPicture(3, 3, 1)));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
}

// After one run of a save that met a limit: the target holds a whole
// picture, or the message says where the old one is; every file left is
// named by the message.
void Inspect(int run, std::exception_ptr error, const std::filesystem::path& target,
             const TScratchFolder& folder, const std::vector<std::filesystem::path>& keptBefore,
             const TBytes& oldBytes, const TBytes& newBytes, std::string& text) {
    text = "no error";
    if (error) try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            text = EOutOfMemory().what();
        } catch (const std::exception& e) {
            text = e.what();
        }
    SCOPED_TRACE(std::to_string(run) + ": " + text);
    const TBytes now = std::filesystem::exists(target) ? FileBytes(target) : TBytes();
    EXPECT_TRUE(now == oldBytes || now == newBytes || text.find("元の画像は") != std::string::npos);
    std::vector<std::filesystem::path> left;
    for (const std::string& other : folder.Names())
        if (other != target.filename().string()) left.push_back(folder / other);
    for (const auto& kept : KeepFiles(target.filename().string()))
        if (std::find(keptBefore.begin(), keptBefore.end(), kept) == keptBefore.end())
            left.push_back(kept);
    for (const auto& file : left) {
        const TBytes held = FileBytes(file);
        EXPECT_NE(text.find(PathText(file)), std::string::npos)
            << PathText(file) << " holding "
            << (held == oldBytes   ? "the old picture"
                : held == newBytes ? "the new one"
                                   : std::to_string(held.size()) + " bytes");
        std::filesystem::remove(file);
    }
}

struct TMemoryCase {
    const char* Name;
    bool TargetThere;
    std::vector<TFileFault> Faults;
};

// Memory runs out at each allocation of the save in turn, from the first
// to the last: the target holds the old picture or the new one, and every
// file the save leaves is named by its message.
TEST_F(SaveFaults, MemoryRunningOutAnywhereLeavesNothingUnnamed) {
    for (const TMemoryCase& c : std::vector<TMemoryCase>{
             {"replacing", true, {}},
             {"a new name", false, {}},
             {"in place", true, {{Create, denied, 1}}},
             {"replacing, nothing can be deleted",
              true,
              {{Dispose, denied, -1}, {Delete, denied, -1}}},
             {"in place, nothing can be deleted",
              true,
              {{Create, denied, 1}, {Dispose, denied, -1}, {Delete, denied, -1}}},
         }) {
        SCOPED_TRACE(c.Name);
        TScratchFolder folder;
        const auto target = folder / "picture.bmp";
        const TBitmap before = FilledPicture(5, 4, 1), after = FilledPicture(9, 7, 2);
        const TBytes oldBytes = c.TargetThere ? BitmapBytes(before) : TBytes();
        const TBytes newBytes = BitmapBytes(after);
        const auto keptBefore = KeepFiles("picture.bmp");
        int runs = 0;
        std::string lastText;
        const int failed = FailEachAllocationInTurn(
            [&] {
                ++runs;
                std::optional<TInjectedFileFaults> faults;
                {
                    const TUnlimitedAllocations setUp;
                    std::filesystem::remove(target);
                    if (c.TargetThere) SaveBitmapFile(before, target);
                    faults.emplace(c.Faults);
                }
                std::exception_ptr error;
                try {
                    SaveBitmapFile(after, target);
                } catch (...) {
                    error = std::current_exception();
                }
                // Whether this run met the limit at all: the last one does not.
                const bool limited = AllocationsFailing();
                const TUnlimitedAllocations unlimited;
                faults.reset();
                Inspect(runs, error, target, folder, keptBefore, oldBytes, newBytes, lastText);
                if (limited) throw std::bad_alloc();
            },
            [](std::exception_ptr) {});
        EXPECT_GT(failed, 20);
        // Without a limit the save ends as it does in the fault table.
        EXPECT_EQ(FileBytes(target), newBytes);
        EXPECT_EQ(lastText.find("メモリが不足しています"), std::string::npos) << lastText;
    }
}

// The target's permissions are merged into the new file; only where the
// replace is refused for that alone does it go ahead without them.
TEST_F(SaveFaults, PermissionsAreGivenUpOnlyWhereTheirMergeIsRefused) {
    struct TFlagCase {
        std::vector<TFileFault> Faults;
        std::vector<DWORD> Flags;
    };
    for (const TFlagCase& c : std::vector<TFlagCase>{
             {{}, {0}},
             {{{Replace, denied}}, {0, REPLACEFILE_IGNORE_MERGE_ERRORS}},
             {{{Replace, unableToRemove}}, {0, 0}},
         }) {
        TScratchFolder folder;
        const auto target = folder / "picture.bmp";
        SaveBitmapFile(FilledPicture(3, 3, 1), target);
        const TInjectedFileFaults faults(c.Faults);
        SaveBitmapFile(FilledPicture(4, 4, 2), target);
        EXPECT_EQ(faults.ReplaceFlags(), c.Flags);
        EXPECT_EQ(FileBytes(target), BitmapBytes(FilledPicture(4, 4, 2)));
    }
}

// The identity of the file a name holds: the same after a save in place, a
// new one after a save through a new file.
std::vector<DWORD> IdentityAt(const std::filesystem::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known) return {};
    return {information.dwVolumeSerialNumber, information.nFileIndexHigh,
            information.nFileIndexLow};
}

// Links keep leading to the file they share, and a file that may be written
// but not deleted is written in place; every other file, among them those
// behind reparse points that hold the file itself, gets a new one.
TEST_F(SaveFaults, OnlyLinksAndFilesThatCannotBeReplacedAreWrittenInPlace) {
    struct TRoadCase {
        const char* Name;
        DWORD ReparseTag;
        std::vector<TFileFault> Faults;
        bool InPlace;
    };
    for (const TRoadCase& c : std::vector<TRoadCase>{
             {"ordinary file", 0, {}, false},
             {"symbolic link", IO_REPARSE_TAG_SYMLINK, {}, true},
             {"junction", IO_REPARSE_TAG_MOUNT_POINT, {}, true},
             {"deduplicated file", IO_REPARSE_TAG_DEDUP, {}, false},
             {"archived file", IO_REPARSE_TAG_HSM, {}, false},
             {"compressed file", IO_REPARSE_TAG_WOF, {}, false},
             {"writable but not deletable", 0, {{Open, denied}}, true},
         }) {
        SCOPED_TRACE(c.Name);
        TScratchFolder folder;
        const auto target = folder / "picture.bmp";
        SaveBitmapFile(FilledPicture(5, 4, 1), target);
        const auto before = IdentityAt(target);
        ASSERT_FALSE(before.empty());
        {
            const TInjectedFileFaults faults(c.Faults, c.ReparseTag);
            SaveBitmapFile(FilledPicture(6, 4, 2), target);
        }
        EXPECT_EQ(IdentityAt(target) == before, c.InPlace);
        EXPECT_EQ(FileBytes(target), BitmapBytes(FilledPicture(6, 4, 2)));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
    }
}

// A name in its 8.3 short form leads to the same file as the long one: it
// is replaced like any other, not written in place.
TEST_F(SaveFaults, AShortNameIsNoLink) {
    TScratchFolder folder;
    const auto target = folder / "a picture with a long name.bmp";
    SaveBitmapFile(FilledPicture(5, 4, 1), target);
    wchar_t shortName[MAX_PATH];
    const DWORD length = GetShortPathNameW(target.c_str(), shortName, MAX_PATH);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, DWORD{MAX_PATH});
    if (std::filesystem::path(shortName).filename() == target.filename())
        GTEST_SKIP() << "this file system gives no short names";
    const auto before = IdentityAt(target);
    SaveBitmapFile(FilledPicture(6, 4, 2), shortName);
    EXPECT_NE(IdentityAt(target), before);
    EXPECT_EQ(FileBytes(target), BitmapBytes(FilledPicture(6, 4, 2)));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a picture with a long name.bmp"});
}

// NTFS takes any 16-bit units in a name. The save does not stumble over
// one that UTF-16 cannot pair, and its errors show it as U+FFFD. (Wine
// refuses such names, as its file names are UTF-8: there only the error is
// seen.)
TEST_F(SaveFaults, ANameWithAnUnpairedSurrogateSavesAndShowsInErrors) {
    TScratchFolder folder;
    const std::filesystem::path target = folder.Path() / std::wstring(L"picture\xD800.bmp");
    const std::string cannotCreate =
        "ファイル " + PathText(folder.Path()) + "\\picture\xEF\xBF\xBD.bmp を作成できません";
    {
        const TInjectedFileFaults faults({{Create, full}});
        EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(FilledPicture(5, 4, 1), target); }), cannotCreate);
    }
    const HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool namesTaken = probe != INVALID_HANDLE_VALUE;
    CloseHandle(probe);
    DeleteFileW(target.c_str());
    EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(FilledPicture(5, 4, 1), target); }),
              namesTaken ? "no error" : cannotCreate);
    if (namesTaken) {
        EXPECT_EQ(LoadBitmapFile(target).Width(), 5);
    }
}

} // namespace
