// Saving when the system answers one of its steps with a failure that its
// documentation lists: whatever fails, the target holds the old picture or
// the new one byte for byte, or, where neither can take the name back, both
// are kept and the error names them; nothing of the save's own is left
// unnamed, and the error says what went wrong.
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <new>
#include <optional>

#include "ErrorText.h"
#include "FailingAllocations.h"
#include "FileFaults.h"
#include "TestFiles.h"
#include "TestPicture.h"
#include "base/FileStreams.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"
#include "save/SaveRules.h"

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
    Held,        // another program has the file open, nothing left
    Unfinished,  // not saved; the unfinished new file left beside the target
    NewLeft,     // not saved; the complete new picture left beside the target
    AfterSave,   // saved in place; the old picture left in the temporary folder
    NotRestored, // written in place; the old picture left in the temporary folder
    CopyLeft,    // not saved; the copy of the old picture left in the temporary folder
    OutOfMemory, // メモリが不足しています, nothing left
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

// The files a save of name in folder left: all others in the folder, and
// those in the temporary folder that were not there before it.
std::vector<std::filesystem::path> FilesLeft(const TScratchFolder& folder, const std::string& name,
                                             const std::vector<std::filesystem::path>& keptBefore) {
    std::vector<std::filesystem::path> left;
    for (const std::string& other : folder.Names())
        if (other != name) left.push_back(folder / other);
    for (const auto& kept : KeepFiles(name))
        if (std::find(keptBefore.begin(), keptBefore.end(), kept) == keptBefore.end())
            left.push_back(kept);
    return left;
}

constexpr DWORD sharing = ERROR_SHARING_VIOLATION, denied = ERROR_ACCESS_DENIED,
                full = ERROR_DISK_FULL, refused = ERROR_WRITE_PROTECT,
                pathNotFound = ERROR_PATH_NOT_FOUND, networkGone = ERROR_NETNAME_DELETED,
                tooLong = ERROR_FILENAME_EXCED_RANGE, invalidName = ERROR_INVALID_NAME,
                taken = ERROR_ALREADY_EXISTS, answersThere = ERROR_SUCCESS;
using enum TFileStep;
using enum TFaultEffect;

// The steps of a save, as the faults below name them.
using enum TSaveStep;

// Faults met while replacing a file that is there.
const std::vector<TCase> replacing = {
    {"no fault", {}, TOutcome::New, TError::None},
    {"name taken meanwhile",
     {{.Step = Create, .Error = ERROR_FILE_EXISTS, .Times = 2, .During = MakeNewFile}},
     TOutcome::New,
     TError::None},
    {"full disk at the first write",
     {{.Step = Write, .Error = full, .During = WriteNewFile}},
     TOutcome::Old,
     TError::Write},
    {"full disk half-way",
     {{.Step = Write, .Error = full, .Times = -1, .After = 1, .During = WriteNewFile}},
     TOutcome::Old,
     TError::Write},
    {"no room for the mark of an unfinished file",
     {{.Step = Write, .Error = full, .During = MakeNewFile}},
     TOutcome::Old,
     TError::Create},
    {"flush fails",
     {{.Step = Flush, .Error = full, .During = FinishNewFile}},
     TOutcome::Old,
     TError::Write},
    {"the first bytes cannot be written last",
     {{.Step = Write, .Error = full, .During = FinishNewFile}},
     TOutcome::Old,
     TError::Write},
    // Only a refusal for want of rights sends the save in place; every other
    // failure to make the new file is raised.
    {"no room for a new file",
     {{.Step = Create, .Error = full, .During = MakeNewFile}},
     TOutcome::Old,
     TError::Create},
    {"folder gone",
     {{.Step = Create, .Error = pathNotFound, .During = MakeNewFile}},
     TOutcome::Old,
     TError::Create},
    {"network name deleted",
     {{.Step = Create, .Error = networkGone, .During = MakeNewFile}},
     TOutcome::Old,
     TError::Create},
    {"name with its suffix too long",
     {{.Step = Create, .Error = tooLong, .During = MakeNewFile}},
     TOutcome::New,
     TError::None},
    {"name too long on a share",
     {{.Step = Create, .Error = invalidName, .During = MakeNewFile}},
     TOutcome::New,
     TError::None},
    {"short name too long as well",
     {{.Step = Create, .Error = tooLong, .Times = -1, .During = MakeNewFile}},
     TOutcome::Old,
     TError::Create},
    // The new file's name is cut to fit.
    {"folder takes only names cut short", {}, TOutcome::New, TError::None, TWait::None, 60},
    {"folder takes no name with a suffix", {}, TOutcome::Old, TError::Create, TWait::None, 30},
    {"attributes cannot be read",
     {{.Step = Attributes, .Error = denied, .During = CheckTarget}},
     TOutcome::Old,
     TError::Create},
    {"network fails at the look",
     {{.Step = Attributes, .Error = networkGone, .During = CheckTarget}},
     TOutcome::Old,
     TError::Create},
    {"held while it is checked",
     {{.Step = Open, .Error = sharing, .Times = 3, .During = CheckTarget}},
     TOutcome::New,
     TError::None,
     TWait::Some},
    {"held all the while it is checked",
     {{.Step = Open, .Error = sharing, .Times = -1, .During = CheckTarget}},
     TOutcome::Old,
     TError::Held,
     TWait::Full},
    {"old file's identity unknown",
     {{.Step = Identity, .Error = denied, .Times = -1, .During = CheckTarget}},
     TOutcome::Old,
     TError::Create},
    {"new file's identity unknown",
     {{.Step = Identity, .Error = denied, .Times = -1, .During = MakeNewFile}},
     TOutcome::Old,
     TError::Create},
    {"the rename held a moment",
     {{.Step = Rename, .Error = sharing, .Times = 3}},
     TOutcome::New,
     TError::None,
     TWait::Some},
    {"the rename held",
     {{.Step = Rename, .Error = sharing, .Times = -1}},
     TOutcome::Old,
     TError::Held,
     TWait::Full},
    // The plain rename over a file that another program holds, even one
    // that shares delete, is refused as access denied.
    {"the rename refused while the target may be deleted",
     {{.Step = Rename, .Error = denied, .Times = -1}},
     TOutcome::Old,
     TError::Held,
     TWait::Full},
    {"the rename refused, and so is the target's delete",
     {{.Step = Rename, .Error = denied, .Times = -1},
      {.Step = Open, .Error = denied, .Times = -1, .During = RenameOver}},
     TOutcome::Old,
     TError::Create},
    {"the rename refused for another reason",
     {{.Step = Rename, .Error = networkGone}},
     TOutcome::Old,
     TError::Create},
    {"the rename says it worked and does nothing",
     {{.Step = Rename, .Error = 0, .Effect = DoesNothing}},
     TOutcome::Old,
     TError::Create},
    {"a folder put at the target's name just before the rename",
     {{.Step = Rename, .Error = 0, .Effect = TargetSwapped}},
     TOutcome::Folder,
     TError::Create},
    {"saved, then nothing can be looked at",
     {{.Step = Identity, .Error = denied, .Times = -1, .During = LookAfterRename}},
     TOutcome::New,
     TError::None},
    {"permissions cannot be written",
     {{.Step = Permissions, .Error = denied, .During = CarryOver}},
     TOutcome::New,
     TError::None},
    {"permissions fail otherwise",
     {{.Step = Permissions, .Error = networkGone, .During = CarryOver}},
     TOutcome::Old,
     TError::Create},
    {"the complete new file cannot be removed after a refused rename",
     {{.Step = Rename, .Error = networkGone, .Times = -1},
      {.Step = Dispose, .Error = denied, .Times = -1, .During = RemoveNewFile},
      {.Step = Delete, .Error = denied, .Times = -1, .During = RemoveNewFile}},
     TOutcome::Old,
     TError::NewLeft},
    {"and its delete says it worked and does nothing",
     {{.Step = Rename, .Error = networkGone, .Times = -1},
      {.Step = Delete, .Error = 0, .Times = -1, .Effect = DoesNothing, .During = RemoveNewFile}},
     TOutcome::Old,
     TError::NewLeft},
    // The writer itself stops short after the file header.
    {"memory runs out in the writer",
     {{.Step = Write, .Error = 0, .After = 1, .Effect = OutOfMemory, .During = WriteNewFile}},
     TOutcome::Old,
     TError::OutOfMemory},
    {"and the unfinished file cannot be deleted",
     {{.Step = Write, .Error = 0, .After = 1, .Effect = OutOfMemory, .During = WriteNewFile},
      {.Step = Dispose, .Error = denied, .Times = -1},
      {.Step = Delete, .Error = denied, .Times = -1}},
     TOutcome::Old,
     TError::Unfinished},
};

// Faults met while the target is written in place: the folder refuses new
// files, so every save goes that way, its old bytes first copied to a file
// in the temporary folder.
const TFileFault noNewFiles{.Step = Create, .Error = denied, .During = MakeNewFile};
const std::vector<TCase> inPlace = {
    {"no further fault", {noNewFiles}, TOutcome::New, TError::None},
    {"held a moment",
     {noNewFiles, {.Step = Open, .Error = sharing, .Times = 3, .During = OpenInPlace}},
     TOutcome::New,
     TError::None,
     TWait::Some},
    {"held all the while",
     {noNewFiles, {.Step = Open, .Error = sharing, .Times = -1, .During = OpenInPlace}},
     TOutcome::Old,
     TError::Held,
     TWait::Full},
    {"cannot be opened either",
     {noNewFiles, {.Step = Open, .Error = denied, .During = OpenInPlace}},
     TOutcome::Old,
     TError::Create},
    {"no room for the old bytes",
     {noNewFiles, {.Step = Create, .Error = full, .During = KeepOldBytes}},
     TOutcome::Old,
     TError::Create},
    {"old bytes cannot be flushed",
     {noNewFiles, {.Step = Flush, .Error = full, .During = KeepOldBytes}},
     TOutcome::Old,
     TError::Create},
    {"full disk at a write",
     {noNewFiles, {.Step = Write, .Error = full, .After = 1, .During = WriteInPlace}},
     TOutcome::Old,
     TError::Write},
    {"flush fails",
     {noNewFiles, {.Step = Flush, .Error = full, .During = FinishInPlace}},
     TOutcome::Old,
     TError::Write},
    {"end of file cannot be set",
     {noNewFiles, {.Step = SetEnd, .Error = full, .During = FinishInPlace}},
     TOutcome::Old,
     TError::Write},
    {"second flush fails",
     {noNewFiles, {.Step = Flush, .Error = full, .After = 1, .During = FinishInPlace}},
     TOutcome::Old,
     TError::Write},
    // The old bytes read back, but cannot be flushed: the copy stays, and
    // the message says just that.
    {"every flush fails once the copy is made",
     {noNewFiles,
      {.Step = Flush, .Error = full, .During = FinishInPlace},
      {.Step = Flush, .Error = full, .Times = -1, .During = PutBack}},
     TOutcome::Old,
     TError::CopyLeft},
    // The end is set only after the flush: a file cut short first would
    // need room again to take the old bytes back.
    {"the disk fills up while the new bytes go to it",
     {noNewFiles,
      {.Step = Flush, .Error = full, .During = FinishInPlace},
      {.Step = Write, .Error = full, .Times = -1, .Effect = NoRoom, .During = PutBack}},
     TOutcome::Old,
     TError::Write},
    {"full disk from a write on",
     {noNewFiles,
      {.Step = Write, .Error = full, .Times = -1, .After = 1, .During = WriteInPlace},
      {.Step = Write, .Error = full, .Times = -1, .During = PutBack}},
     TOutcome::Unchecked,
     TError::NotRestored},
    // Cut short, the file holds just the old bytes again where the new ones
    // never went past them.
    {"end of file cannot be set, nor put back",
     {noNewFiles, {.Step = SetEnd, .Error = full, .Times = -1}},
     TOutcome::Old,
     TError::Write,
     TWait::None,
     0,
     std::pair{TOutcome::Unchecked, TError::NotRestored}},
    {"old bytes cannot be read back",
     {noNewFiles,
      {.Step = Write, .Error = full, .After = 1, .During = WriteInPlace},
      {.Step = Read, .Error = full, .Times = -1, .During = PutBack}},
     TOutcome::Unchecked,
     TError::NotRestored},
    {"old bytes cannot be read",
     {noNewFiles, {.Step = Read, .Error = full, .During = KeepOldBytes}},
     TOutcome::Old,
     TError::Create},
    {"old bytes cannot be flushed, nor their copy removed",
     {noNewFiles,
      {.Step = Flush, .Error = full, .During = KeepOldBytes},
      {.Step = Dispose, .Error = denied, .Times = -1, .During = RemoveCopy},
      {.Step = Delete, .Error = denied, .Times = -1, .During = RemoveCopy}},
     TOutcome::Old,
     TError::Unfinished},
    {"saved, but the copy cannot be removed",
     {noNewFiles,
      {.Step = Dispose, .Error = denied, .Times = -1, .During = RemoveCopy},
      {.Step = Delete, .Error = denied, .Times = -1, .During = RemoveCopy}},
     TOutcome::New,
     TError::AfterSave},
    {"saved, and the copy's removals say they worked and do nothing",
     {noNewFiles,
      {.Step = Dispose, .Error = 0, .Times = -1, .Effect = DoesNothing, .During = RemoveCopy},
      {.Step = Delete, .Error = 0, .Times = -1, .Effect = DoesNothing, .During = RemoveCopy}},
     TOutcome::New,
     TError::AfterSave},
    {"full disk at a write, and the copy cannot be removed",
     {noNewFiles,
      {.Step = Write, .Error = full, .After = 1, .During = WriteInPlace},
      {.Step = Dispose, .Error = denied, .Times = -1, .During = RemoveCopy},
      {.Step = Delete, .Error = denied, .Times = -1, .During = RemoveCopy}},
     TOutcome::Old,
     TError::CopyLeft},
    // The writer itself stops short after the file header.
    {"memory runs out in the writer",
     {noNewFiles,
      {.Step = Write, .Error = 0, .After = 1, .Effect = OutOfMemory, .During = WriteInPlace}},
     TOutcome::Old,
     TError::OutOfMemory},
    {"and the old bytes cannot be put back",
     {noNewFiles,
      {.Step = Write, .Error = 0, .After = 1, .Effect = OutOfMemory, .During = WriteInPlace},
      {.Step = Write, .Error = full, .Times = -1, .During = PutBack}},
     TOutcome::Unchecked,
     TError::NotRestored},
    {"and their copy cannot be removed",
     {noNewFiles,
      {.Step = Write, .Error = 0, .After = 1, .Effect = OutOfMemory, .During = WriteInPlace},
      {.Step = Dispose, .Error = denied, .Times = -1, .During = RemoveCopy},
      {.Step = Delete, .Error = denied, .Times = -1, .During = RemoveCopy}},
     TOutcome::Old,
     TError::CopyLeft},
};

// Faults met while saving under a new name.
const std::vector<TCase> creating = {
    {"no fault", {}, TOutcome::New, TError::None},
    {"folder takes no new files",
     {{.Step = Create, .Error = denied, .Times = -1}},
     TOutcome::Nothing,
     TError::Create},
    {"no room",
     {{.Step = Create, .Error = full, .During = MakeNewFile}},
     TOutcome::Nothing,
     TError::Create},
    {"full disk",
     {{.Step = Write, .Error = full, .During = WriteNewFile}},
     TOutcome::Nothing,
     TError::Write},
    {"attributes cannot be read",
     {{.Step = Attributes, .Error = denied, .During = CheckTarget}},
     TOutcome::Nothing,
     TError::Create},
    {"every name said to be taken",
     {{.Step = Attributes, .Error = answersThere, .Times = -1, .During = MakeNewFile}},
     TOutcome::Nothing,
     TError::Create},
    {"new file's identity unknown",
     {{.Step = Identity, .Error = denied, .Times = -1, .During = MakeNewFile}},
     TOutcome::Nothing,
     TError::Create},
    {"brief sharing violation",
     {{.Step = Rename, .Error = sharing, .Times = 3}},
     TOutcome::New,
     TError::None,
     TWait::Some},
    {"lasting refusal",
     {{.Step = Rename, .Error = denied, .Times = -1}},
     TOutcome::Nothing,
     TError::Create},
    // Another program's file or folder that takes the name meanwhile stays.
    {"name taken meanwhile",
     {{.Step = Rename, .Error = taken, .Effect = NameTaken}},
     TOutcome::Strangers,
     TError::Create},
    {"a folder takes the name meanwhile",
     {{.Step = Rename, .Error = taken, .Effect = FolderTaken}},
     TOutcome::Folder,
     TError::Create},
    // A free name said to be taken, with nothing there when the save looks,
    // is tried again at once.
    {"said taken with nothing there",
     {{.Step = Rename, .Error = taken, .Times = 2}},
     TOutcome::New,
     TError::None},
    {"said taken with nothing there, again and again",
     {{.Step = Rename, .Error = taken, .Times = -1}},
     TOutcome::Nothing,
     TError::Create},
    {"the rename says it worked and does nothing",
     {{.Step = Rename, .Error = 0, .Effect = DoesNothing}},
     TOutcome::Nothing,
     TError::Create},
    {"unfinished file deleted by name",
     {{.Step = Write, .Error = full, .During = WriteNewFile},
      {.Step = Dispose, .Error = denied, .Times = -1}},
     TOutcome::Nothing,
     TError::Write},
    {"unfinished file cannot be deleted",
     {{.Step = Write, .Error = full, .During = WriteNewFile},
      {.Step = Dispose, .Error = denied, .Times = -1},
      {.Step = Delete, .Error = denied, .Times = -1}},
     TOutcome::Nothing,
     TError::Unfinished},
    {"its removals say they worked and do nothing",
     {{.Step = Write, .Error = full, .During = WriteNewFile},
      {.Step = Dispose, .Error = 0, .Times = -1, .Effect = DoesNothing},
      {.Step = Delete, .Error = 0, .Times = -1, .Effect = DoesNothing}},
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
        const std::vector<std::filesystem::path> left = FilesLeft(folder, name, keptBefore);
        EXPECT_EQ(error, Expected(kind, target, left, oldBytes, newBytes));
        for (const auto& file : left)
            if (file.parent_path() != folder.Path()) std::filesystem::remove(file);
        // One bound for all the waits of the save together.
        const unsigned bound = HeldFileWait(oldBytes.size(), newBytes.size());
        switch (c.Wait) {
        case TWait::None:
            EXPECT_EQ(slept, 0u);
            break;
        case TWait::Some:
            EXPECT_GT(slept, 0u);
            EXPECT_LT(slept, bound / 2);
            break;
        case TWait::Full:
            EXPECT_LE(slept, bound);
            EXPECT_GT(slept + 200, bound);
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
                                 kind == TError::Create || kind == TError::Held ||
                                 kind == TError::OutOfMemory;
        const std::size_t expectedLeft = nothingLeft ? 0 : 1;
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
        case TError::Held:
            return Text("ファイル %s は他のプログラムが開いているため保存できません", {shown});
        case TError::AfterSave:
            return Text("ファイル %s を保存しました。元の画像は %s に残っています",
                        {shown, holding(before)});
        case TError::Unfinished:
            return Text("ファイル %s を作成できません。書きかけのファイル %s を削除できません",
                        {shown, PathText(left[0])});
        case TError::NewLeft:
            return Text("ファイル %s を保存できません。新しい画像は %s に残っています",
                        {shown, holding(after)});
        case TError::NotRestored:
            return Text("ファイル %s を元に戻せません。元の画像は %s にあります",
                        {shown, holding(before)});
        case TError::CopyLeft:
            return Text("ファイル %s を保存できません。元の画像の写しが %s に残っています",
                        {shown, holding(before)});
        case TError::OutOfMemory:
            return "メモリが不足しています";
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

// The refusals that brief holders cause are tried again for a while, and
// the message then says that another program has the file open; the others
// end the save at once.
TEST_F(SaveFaults, TransientRefusalsAreRetriedAndOthersAreNot) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    SaveBitmapFile(FilledPicture(3, 3, 1), target);
    for (const DWORD code : {sharing, DWORD{ERROR_LOCK_VIOLATION}, denied, networkGone, full}) {
        const TInjectedFileFaults faults({{.Step = Rename, .Error = code, .Times = -1}});
        const bool held = code != networkGone && code != full;
        EXPECT_EQ(
            ErrorOf([&] { SaveBitmapFile(FilledPicture(4, 4, 2), target); }),
            "ファイル " + PathText(target) +
                (held ? " は他のプログラムが開いているため保存できません" : " を作成できません"));
        if (held)
            EXPECT_GT(faults.Calls(Rename), 2) << code;
        else
            EXPECT_EQ(faults.Calls(Rename), 1) << code;
    }
    EXPECT_EQ(FileBytes(target), BitmapBytes(FilledPicture(3, 3, 1)));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
}

// Every step that a holder can stop held, each held call taking half a
// second (a slow share): all the waits together, the calls included, still
// end within the one bound as the clock measures it.
TEST_F(SaveFaults, AllTheWaitsOfOneSaveStayWithinOneBoundOnTheClock) {
    for (const unsigned heldCallTakes : {0u, 500u}) {
        SCOPED_TRACE(heldCallTakes);
        TScratchFolder folder;
        const auto target = folder / "picture.bmp";
        SaveBitmapFile(FilledPicture(3, 3, 1), target);
        const TInjectedFileFaults faults(
            {{.Step = Open, .Error = sharing, .Times = 2, .During = CheckTarget},
             {.Step = Rename, .Error = sharing, .Times = -1}},
            0, 0, false, heldCallTakes);
        EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(FilledPicture(4, 4, 2), target); }),
                  "ファイル " + PathText(target) +
                      " は他のプログラムが開いているため保存できません");
        EXPECT_LE(faults.Clock(), heldFileShortestWait);
        EXPECT_GT(faults.Clock() + 200 + heldCallTakes, heldFileShortestWait);
        EXPECT_EQ(FileBytes(target), BitmapBytes(FilledPicture(3, 3, 1)));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
    }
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
    for (const auto& file : FilesLeft(folder, target.filename().string(), keptBefore)) {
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
             {"in place", true, {{.Step = Create, .Error = denied, .During = MakeNewFile}}},
             {"replacing, nothing can be deleted",
              true,
              {{.Step = Dispose, .Error = denied, .Times = -1},
               {.Step = Delete, .Error = denied, .Times = -1}}},
             {"in place, nothing can be deleted",
              true,
              {{.Step = Create, .Error = denied, .During = MakeNewFile},
               {.Step = Dispose, .Error = denied, .Times = -1},
               {.Step = Delete, .Error = denied, .Times = -1}}},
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
             {"writable but not deletable",
              0,
              {{.Step = Open, .Error = denied, .During = CheckTarget}},
              true},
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
        const TInjectedFileFaults faults({{.Step = Create, .Error = full}});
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

namespace {

// The explicit entries of a file's permissions, as text.
std::string PermissionsOf(const std::filesystem::path& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return "(none)";
    LPWSTR text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                         DACL_SECURITY_INFORMATION, &text, nullptr);
    const std::string shown = text ? PathText(text) : "(none)";
    LocalFree(text);
    LocalFree(descriptor);
    return shown;
}

// What replacing keeps of the old file: its attributes (and its creation
// time, which Wine's files do not keep).
TEST(SaveKeeps, TheOldFilesAttributesGoOverToTheNewOne) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    SaveBitmapFile(FilledPicture(3, 3, 1), target);
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
    SaveBitmapFile(FilledPicture(4, 4, 2), target);
    EXPECT_EQ(FileBytes(target), BitmapBytes(FilledPicture(4, 4, 2)));
    EXPECT_TRUE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// And its permissions, where the file system keeps them.
TEST(SaveKeeps, TheOldFilesPermissionsGoOverToTheNewOne) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    SaveBitmapFile(FilledPicture(3, 3, 1), target);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Anonymous users may read, nothing inherited from the folder: no file
    // gets that by default.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;AN)", SDDL_REVISION_1, &descriptor, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted);
    const DWORD set =
        SetNamedSecurityInfoW(const_cast<LPWSTR>(target.c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, acl, nullptr);
    LocalFree(descriptor);
    const std::string before = PermissionsOf(target);
    // Wine answers with permissions made from the Unix file's mode bits,
    // whatever was set.
    if (set != ERROR_SUCCESS || before.find(";;;AN)") == std::string::npos)
        GTEST_SKIP() << "this file system keeps no permissions of its own: " << set << " "
                     << before;
    SaveBitmapFile(FilledPicture(4, 4, 2), target);
    EXPECT_EQ(PermissionsOf(target), before);
}

} // namespace
