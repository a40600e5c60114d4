/*
 * Checks that saving a picture either puts a complete new file in place or leaves what was there
 * untouched. The tests save through SaveBitmapFile or drive TReplacingFile by hand, where Commit
 * puts the written bytes at the target and Abandon drops them. Afterwards they compare the
 * target's bytes or colours and list the scratch folder, since an unfinished file left behind
 * would show up there as a second name. Failures are compared by their full text through ErrorOf.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ErrorText.h"
#include "TestFiles.h"
#include "TestImages.h"
#include "TestPicture.h"
#include "base/Errors.h"
#include "base/FileStreams.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

TEST(SaveBitmapFile, WritesANewFileAndReplacesAnOldOne) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    const TBitmap picture = TTestPicture(5, 4).Dot(1, 1, RgbColor(9, 8, 7));
    SaveBitmapFile(picture, target);
    EXPECT_EQ(Colors(LoadBitmapFile(target)), Colors(picture));
    // The second picture has another width, so reading 7 back proves that the old file was
    // replaced.
    SaveBitmapFile(TTestPicture(7, 2), target);
    EXPECT_EQ(LoadBitmapFile(target).Width(), 7);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
}

TEST(SaveBitmapFile, EmptyPictureGivesAnEmptyFile) {
    TScratchFolder folder;
    // An empty picture is stored as no bytes at all, not even a header, and such a file loads as
    // an empty picture rather than failing.
    SaveBitmapFile(TBitmap(), folder / "empty.bmp");
    EXPECT_EQ(std::filesystem::file_size(folder / "empty.bmp"), 0u);
    EXPECT_TRUE(LoadBitmapFile(folder / "empty.bmp").Empty());
}

TEST(SaveBitmapFile, PlacesThatCannotTakeAFileAreCreateErrors) {
    TScratchFolder folder;
    const auto inMissingFolder = folder / "missing" / "picture.bmp";
    EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(TTestPicture(2, 2), inMissingFolder); }),
              "ファイル " + PathText(inMissingFolder) + " を作成できません");
    // A folder that already has the target's name must be refused with the same error as a missing
    // parent, and must still be there afterwards.
    const auto directory = folder / "taken";
    std::filesystem::create_directory(directory);
    EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(TTestPicture(2, 2), directory); }),
              "ファイル " + PathText(directory) + " を作成できません");
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken"});
}

// A writer that stops short with an error of its own gives the save up: the
// old file stays and nothing is left beside it. Once the save has ended,
// giving it up changes nothing.
TEST(ReplacingFile, AnAbandonedSaveLeavesTheOldFile) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    SaveBitmapFile(TTestPicture(5, 4).Dot(1, 1, RgbColor(9, 8, 7)), target);
    const std::vector<std::uint8_t> before = FileBytes(target);
    {
        // The inner scope destroys the writer before the folder is checked, so its destructor is
        // covered as well. The second Abandon must do nothing.
        TReplacingFile file(target);
        file.Write("BM", 2);
        file.Abandon();
        file.Abandon();
    }
    EXPECT_EQ(FileBytes(target), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
    {
        TReplacingFile file(target);
        file.Write("BM", 2);
        file.Commit();
        file.Abandon();
    }
    EXPECT_EQ(FileBytes(target), (std::vector<std::uint8_t>{'B', 'M'}));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
}

#ifndef _WIN32
// The new file cannot be removed (a folder stands at its name): giving the
// save up says so and names it.
TEST(ReplacingFile, AnAbandonedSaveNamesTheFileItCannotRemove) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    TReplacingFile file(target);
    file.Write("BM", 2);
    // The target does not exist before Commit, so the one name in the folder is that of the
    // unfinished file. The test learns the name this way and need not know how it is formed.
    ASSERT_EQ(folder.Names().size(), 1u);
    const auto unfinished = folder / folder.Names()[0];
    std::filesystem::remove(unfinished);
    // The folder needs something inside it, because an empty one could be removed like a file and
    // Abandon would then succeed.
    std::filesystem::create_directories(unfinished / "inside");
    EXPECT_EQ(ErrorOf([&] { file.Abandon(); }), "ファイル " + PathText(target) +
                                                    " を作成できません。書きかけのファイル " +
                                                    PathText(unfinished) + " を削除できません");
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A file system that fills up half-way: the process may write only so many
// bytes into any one file.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &FOld);
        // By default SIGXFSZ ends the process. While it is ignored, a write past the limit fails
        // with an error that the program can report.
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        // The limit goes back first, so that no write can meet the low limit once the signal has
        // its old handler again.
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    rlimit FOld{};
    void (*FOldHandler)(int);
};

TEST(SaveBitmapFile, AWriteThatFailsHalfWayLeavesTheOldFile) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    SaveBitmapFile(TTestPicture(5, 4), target);
    const std::vector<std::uint8_t> before = FileBytes(target);
    {
        // The limit holds for the whole process, so it covers only the failing save and ends with
        // this scope. The old file was written before it.
        const TFileSizeLimit full(4096);
        EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(TTestPicture(100, 100), target); }),
                  "ストリームへの書き込みエラー");
    }
    EXPECT_EQ(FileBytes(target), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bmp"});
}
#endif

} // namespace
