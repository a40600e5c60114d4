// Saving when the system refuses one of its steps: whatever fails, the
// target holds the old picture or the new one byte for byte, nothing is left
// beside it, and the error says what went wrong.
#include <gtest/gtest.h>

#include <windows.h>

#include "ErrorText.h"
#include "FileFaults.h"
#include "TestFiles.h"
#include "base/FileStreams.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"

namespace {

TBitmap Picture(int width, int height, std::uint8_t shade) {
    TBitmap image;
    image.SetWidth(width);
    image.SetHeight(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.SetPixel(x, y, RgbColor(shade, std::uint8_t(x), 9));
    return image;
}

enum class TOutcome { Old, New, Nothing };

struct TCase {
    const char* Name;
    std::vector<TFileFault> Faults;
    TOutcome Outcome;
    const char* Error; // "write", "create" or "" for none
};

std::string ExpectedError(const char* kind, const std::filesystem::path& target) {
    if (std::string(kind) == "write") return "ストリームへの書き込みエラー";
    if (std::string(kind) == "create") return "ファイル " + PathText(target) + " を作成できません";
    return "no error";
}

constexpr DWORD sharing = ERROR_SHARING_VIOLATION, denied = ERROR_ACCESS_DENIED,
                full = ERROR_DISK_FULL, unableToMove = ERROR_UNABLE_TO_MOVE_REPLACEMENT,
                unableToMove2 = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
                unableToRemove = ERROR_UNABLE_TO_REMOVE_REPLACED, refused = ERROR_WRITE_PROTECT;
using enum TFileStep;

// Faults met while replacing a file that is there.
const std::vector<TCase> replacing = {
    {"no fault", {}, TOutcome::New, ""},
    {"name taken meanwhile", {{Create, ERROR_FILE_EXISTS, 2}}, TOutcome::New, ""},
    {"full disk at the first write", {{Write, full}}, TOutcome::Old, "write"},
    {"full disk half-way", {{Write, full, -1, 1}}, TOutcome::Old, "write"},
    {"flush fails", {{Flush, full}}, TOutcome::Old, "write"},
    {"old file cannot be removed", {{Replace, unableToRemove}}, TOutcome::Old, "create"},
    {"new file cannot be renamed", {{Replace, unableToMove}}, TOutcome::Old, "create"},
    {"new file cannot be renamed, old one gone",
     {{Replace, unableToMove, 1, 0, TReplaceEffect::OldFileGone}},
     TOutcome::New,
     ""},
    {"new file cannot be moved, old one at the backup name",
     {{Replace, unableToMove2}},
     TOutcome::New,
     ""},
    {"and the move that finishes it fails once",
     {{Replace, unableToMove2}, {Move, refused}},
     TOutcome::Old,
     "create"},
    {"brief sharing violation", {{Replace, sharing, 3}}, TOutcome::New, ""},
    {"brief refusal", {{Replace, denied, 3}}, TOutcome::New, ""},
    {"lasting sharing violation", {{Replace, sharing, -1}}, TOutcome::Old, "create"},
    {"backup held a moment", {{Delete, sharing, 3}}, TOutcome::New, ""},
};

// Faults met while the target is written in place (the folder refuses new
// files, so every save goes that way).
const TFileFault noNewFiles{Create, denied, 1};
const std::vector<TCase> inPlace = {
    {"no further fault", {noNewFiles}, TOutcome::New, ""},
    {"no room for a new file", {{Create, full, 1}}, TOutcome::New, ""},
    {"cannot be opened either", {{Create, denied, 2}}, TOutcome::Old, "create"},
    {"full disk half-way", {noNewFiles, {Write, full, -1, 1}}, TOutcome::Old, "write"},
    {"end of file cannot be set", {noNewFiles, {SetEnd, full}}, TOutcome::Old, "write"},
    {"flush fails", {noNewFiles, {Flush, full}}, TOutcome::Old, "write"},
};

// Faults met while saving under a new name.
const std::vector<TCase> creating = {
    {"no fault", {}, TOutcome::New, ""},
    {"folder takes no new files", {{Create, denied, -1}}, TOutcome::Nothing, "create"},
    {"full disk", {{Write, full}}, TOutcome::Nothing, "write"},
    {"brief sharing violation", {{Move, sharing, 3}}, TOutcome::New, ""},
    {"lasting refusal", {{Move, denied, -1}}, TOutcome::Nothing, "create"},
};

class SaveFaults : public testing::Test {
protected:
    // Old and new pictures of both orders of size: a new file shorter than
    // the old one must not keep the old one's tail.
    const std::vector<std::pair<TBitmap, TBitmap>> Pairs = {{Picture(5, 4, 1), Picture(90, 60, 2)},
                                                            {Picture(90, 60, 3), Picture(5, 4, 4)}};

    void Check(const std::vector<TCase>& cases, bool targetThere) {
        for (const auto& [before, after] : Pairs)
            for (const TCase& c : cases) {
                SCOPED_TRACE(c.Name);
                TScratchFolder folder;
                const auto target = folder / "picture.bmp";
                if (targetThere) SaveBitmapFile(before, target);
                std::string error;
                {
                    const TInjectedFileFaults faults(c.Faults);
                    error = ErrorOf([&] { SaveBitmapFile(after, target); });
                }
                EXPECT_EQ(error, ExpectedError(c.Error, target));
                if (c.Outcome == TOutcome::Nothing) {
                    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
                    continue;
                }
                EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
                const TBitmap& expected = c.Outcome == TOutcome::New ? after : before;
                if (std::filesystem::exists(target)) {
                    EXPECT_EQ(FileBytes(target), BitmapBytes(expected));
                }
            }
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

TEST_F(SaveFaults, TransientRefusalsAreRetriedAndOthersAreNot) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    SaveBitmapFile(Picture(3, 3, 1), target);
    for (const DWORD code : {sharing, denied, unableToRemove}) {
        const TInjectedFileFaults faults({{Replace, code, -1}});
        EXPECT_NE(ErrorOf([&] { SaveBitmapFile(Picture(4, 4, 2), target); }), "no error");
        const bool transient = code != unableToRemove;
        if (transient)
            EXPECT_GT(faults.Calls(Replace), 2) << code;
        else
            EXPECT_EQ(faults.Calls(Replace), 1) << code;
    }
    EXPECT_EQ(FileBytes(target), BitmapBytes(Picture(3, 3, 1)));
}

// When neither file can be given the target's name again, both are kept
// under their own names: the user's picture is never deleted.
TEST_F(SaveFaults, ANameThatCannotBeRestoredLeavesBothFiles) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    SaveBitmapFile(Picture(3, 3, 1), target);
    {
        const TInjectedFileFaults faults({{Replace, unableToMove2}, {Move, refused, -1}});
        EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(Picture(4, 4, 2), target); }),
                  ExpectedError("create", target));
    }
    std::vector<std::vector<std::uint8_t>> kept;
    for (const std::string& name : folder.Names()) kept.push_back(FileBytes(folder / name));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0] == BitmapBytes(Picture(3, 3, 1)) ||
                kept[1] == BitmapBytes(Picture(3, 3, 1)));
    EXPECT_TRUE(kept[0] == BitmapBytes(Picture(4, 4, 2)) ||
                kept[1] == BitmapBytes(Picture(4, 4, 2)));
}

} // namespace
