// Saving into real places that refuse part of what saving asks: a full disk,
// a folder that takes no new files, links, and paths near and beyond
// MAX_PATH. The places that need the host's help (a small mounted disk, an
// immutable folder, Unix links) are made by the script that runs these tests
// and named in the environment; without them those tests are skipped.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>

#include "ErrorText.h"
#include "TestFiles.h"
#include "TestPicture.h"
#include "base/FileStreams.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"

namespace {

TBitmap DottedPicture(int width, int height, std::uint8_t shade) {
    return TTestPicture(width, height).Dot(0, 0, RgbColor(shade, 1, 2));
}

// A folder of the host's, as this side sees it.
std::filesystem::path HostFolder(const char* variable) {
    const char* folder = std::getenv(variable);
    return folder && *folder ? std::filesystem::path("Z:" + std::string(folder)) : "";
}

#define REQUIRE_HOST_FOLDER(folder, variable)                                                      \
    const std::filesystem::path folder = HostFolder(variable);                                     \
    if (folder.empty()) GTEST_SKIP() << variable " is not set: this host cannot make the place"

// The names in a folder, through the long-path form (the library's own
// directory listing stops at MAX_PATH).
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const std::wstring pattern =
        L"\\\\?\\" + std::filesystem::absolute(folder).make_preferred().wstring() + L"\\*";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {"(no folder)"};
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(std::filesystem::path(name).string());
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Fills the disk with one file of zeros until it takes no more.
void FillDisk(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    const std::vector<char> block(4096);
    while (out.write(block.data(), block.size())) {
    }
}

// The files that a save in place of name keeps in the temporary folder
// while it writes.
std::vector<std::string> KeepFiles(const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& file : Names(std::filesystem::temp_directory_path()))
        if (file.rfind(name + ".~", 0) == 0) found.push_back(file);
    return found;
}

// On a full disk not even the new file's first bytes find room. A picture
// far larger than the disk stops a few blocks in, while the next blocks of
// rows are being copied on a thread of their own.
TEST(SaveOnARealDisk, ADiskWithoutRoomKeepsTheOldPictureAndLeavesNothing) {
    REQUIRE_HOST_FOLDER(disk, "ORVANE_SMALL_DISK");
    const struct {
        bool Full; // then not even the new file can be made
        int Width, Height;
    } cases[] = {{true, 300, 300}, {false, 2000, 1500}};
    for (const auto& c : cases) {
        const auto folder = disk / "pictures";
        std::filesystem::create_directory(folder);
        const auto target = folder / "picture.bmp";
        SaveBitmapFile(DottedPicture(4, 4, 1), target);
        const auto before = FileBytes(target);
        if (c.Full) FillDisk(disk / "filler");
        EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(DottedPicture(c.Width, c.Height, 2), target); }),
                  c.Full ? "ファイル " + PathText(target) + " を作成できません"
                         : "ストリームへの書き込みエラー")
            << c.Width << " x " << c.Height;
        EXPECT_EQ(FileBytes(target), before);
        EXPECT_EQ(Names(folder), std::vector<std::string>{"picture.bmp"});
        std::filesystem::remove(disk / "filler");
        std::filesystem::remove_all(folder);
    }
}

TEST(SaveOnARealDisk, AFolderThatTakesNoNewFilesHasItsPictureWrittenInPlace) {
    REQUIRE_HOST_FOLDER(folder, "ORVANE_SEALED_FOLDER");
    const auto target = folder / "picture.bmp";
    const std::vector<std::string> before = Names(folder);
    SaveBitmapFile(DottedPicture(7, 5, 3), target);
    EXPECT_EQ(FileBytes(target), BitmapBytes(DottedPicture(7, 5, 3)));
    // Shorter again: the file ends where the new picture does.
    SaveBitmapFile(DottedPicture(2, 2, 4), target);
    EXPECT_EQ(FileBytes(target), BitmapBytes(DottedPicture(2, 2, 4)));
    const auto other = folder / "other.bmp";
    EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(DottedPicture(2, 2, 4), other); }),
              "ファイル " + PathText(other) + " を作成できません");
    EXPECT_EQ(Names(folder), before);
    EXPECT_EQ(KeepFiles("picture.bmp"), std::vector<std::string>{});
}

// A link onto a small disk is written in place; the disk fills half-way
// through the new picture (180,054 bytes), and the old bytes go back over
// the space they had, from the copy in the temporary folder, which goes.
TEST(SaveOnARealDisk, WritingInPlaceOntoAFullDiskPutsTheOldBytesBack) {
    REQUIRE_HOST_FOLDER(disk, "ORVANE_SMALL_DISK");
    REQUIRE_HOST_FOLDER(links, "ORVANE_LINKS_FOLDER");
    const auto link = links / "onto-small-disk.bmp";
    const auto file = disk / "linked" / "picture.bmp";
    SaveBitmapFile(DottedPicture(4, 4, 8), link);
    const auto before = FileBytes(file);
    ASSERT_EQ(before, BitmapBytes(DottedPicture(4, 4, 8)));
    FillDisk(disk / "filler");
    ASSERT_EQ(BitmapBytes(DottedPicture(300, 150, 9)).size(), 180054u);
    EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(DottedPicture(300, 150, 9), link); }),
              "ストリームへの書き込みエラー");
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(FileBytes(link), before);
    EXPECT_EQ(KeepFiles("onto-small-disk.bmp"), std::vector<std::string>{});
    EXPECT_EQ(Names(disk / "linked"), std::vector<std::string>{"picture.bmp"});
    std::filesystem::remove(disk / "filler");
}

// Saving through a link writes the file it leads to; the script checks
// afterwards that the links are still links.
TEST(SaveOnARealDisk, LinksKeepLeadingToTheFileTheyShare) {
    REQUIRE_HOST_FOLDER(folder, "ORVANE_LINKS_FOLDER");
    const std::vector<std::string> before = Names(folder);
    for (const auto& [link, file] :
         {std::pair{"symbolic.bmp", "shared.bmp"}, std::pair{"hard.bmp", "hard-twin.bmp"}}) {
        SaveBitmapFile(DottedPicture(6, 3, 5), folder / link);
        EXPECT_EQ(FileBytes(folder / file), BitmapBytes(DottedPicture(6, 3, 5))) << link;
    }
    EXPECT_EQ(Names(folder), before);
}

// A folder as long as a file's path may be: the file's name fits within
// MAX_PATH, the names made beside it do not.
TEST(SaveOnARealDisk, PathsNearAndBeyondMaxPathSaveAndReplace) {
    TScratchFolder scratch;
    const std::wstring base = scratch.Path().wstring() + L"\\";
    const std::filesystem::path nearFolder = base + std::wstring(250 - base.size(), L'n');
    ASSERT_TRUE(CreateDirectoryW(nearFolder.c_str(), nullptr));
    std::wstring deepFolder = base;
    for (int level = 0; level < 3; ++level) {
        deepFolder += std::wstring(100, wchar_t(L'a' + level)) + L"\\";
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deepFolder).c_str(), nullptr));
    }
    for (const auto& folder : {nearFolder, std::filesystem::path(deepFolder).parent_path()}) {
        const auto target = folder / "p.bmp";
        SCOPED_TRACE(std::to_string(target.native().size()) + " characters");
        SaveBitmapFile(DottedPicture(3, 2, 6), target);
        SaveBitmapFile(DottedPicture(5, 2, 7), target);
        EXPECT_EQ(LoadBitmapFile(target).Width(), 5);
        EXPECT_EQ(Names(folder), std::vector<std::string>{"p.bmp"});
    }
}

// A name as long as the file system allows: the names made beside it are
// cut to fit.
TEST(SaveOnARealDisk, ANameOfTheLongestLengthSavesAndReplaces) {
    TScratchFolder folder;
    const std::string name = std::string(251, 'x') + ".bmp";
    SaveBitmapFile(DottedPicture(3, 2, 6), folder / name);
    SaveBitmapFile(DottedPicture(5, 2, 7), folder / name);
    EXPECT_EQ(LoadBitmapFile(folder / name).Width(), 5);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
}

} // namespace
