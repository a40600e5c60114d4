// Files that another program holds open for writing.
#include <gtest/gtest.h>

#include <windows.h>

#include "TestFiles.h"
#include "base/Errors.h"
#include "base/FileStreams.h"
#include "base/win32/FileHandle.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"

namespace {

// A 4 x 3 picture with nothing set but its size.
TBitmap BlankPicture() {
    TBitmap image;
    image.SetWidth(4);
    image.SetHeight(3);
    return image;
}

// Another writer, letting others read but not write.
TFileHandle HoldForWriting(const std::filesystem::path& path) {
    // The lock lasts as long as the returned handle. While it is open, another open succeeds only
    // if it asks for no write or delete access and itself shares writing. OPEN_EXISTING makes no
    // file, so a missing one gives an invalid handle.
    return TFileHandle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(FileLocks, AFileHeldByAnotherWriterCannotBeOpened) {
    TScratchFolder folder;
    const auto path = folder / "held.bmp";
    SaveBitmapFile(BlankPicture(), path);
    const TFileHandle writer = HoldForWriting(path);
    ASSERT_TRUE(writer.valid());
    try {
        // The writer shares reading, so a plain read is refused only when its own share mode
        // leaves out writing.
        LoadBitmapFile(path);
        FAIL() << "opened";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.what(), "ファイル " + PathText(path) + " は開けません");
    }
}

TEST(FileLocks, AFileHeldByAnotherWriterIsNotReplacedAndNothingIsLeftBehind) {
    TScratchFolder folder;
    const auto path = folder / "held.bmp";
    SaveBitmapFile(BlankPicture(), path);
    const std::vector<std::uint8_t> before = FileBytes(path);
    {
        // Closed at the end of the block, so the file is read back below with no writer on it.
        const TFileHandle writer = HoldForWriting(path);
        ASSERT_TRUE(writer.valid());
        TBitmap other;
        // 9 x 9 against the 4 x 3 on disk, so a replacement would show in the bytes.
        other.SetWidth(9);
        other.SetHeight(9);
        EXPECT_THROW(SaveBitmapFile(other, path), EFCreateError);
    }
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"held.bmp"});
}

TEST(FileLocks, AReadOnlyFileIsNotReplaced) {
    TScratchFolder folder;
    const auto path = folder / "locked.bmp";
    SaveBitmapFile(BlankPicture(), path);
    const std::vector<std::uint8_t> before = FileBytes(path);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    TBitmap other;
    other.SetWidth(9);
    other.SetHeight(9);
    // A failed EXPECT does not leave the test, so the attribute is still cleared at the end.
    EXPECT_THROW(SaveBitmapFile(other, path), EFCreateError);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"locked.bmp"});
    // Windows does not delete a read-only file, so this comes before the folder object goes.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileLocks, AFileOthersOnlyReadCanBeOpened) {
    TScratchFolder folder;
    const auto path = folder / "read.bmp";
    SaveBitmapFile(BlankPicture(), path);
    // Same share mode as HoldForWriting; only the access differs, so an open that does not share
    // writing still succeeds.
    const TFileHandle reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(LoadBitmapFile(path).Width(), 4);
}

} // namespace
