// A save ended at every one of its file calls in turn, in a process of its
// own that is terminated there (as Windows' "end task" or a crash ends a
// program): the target's name holds exactly the old picture or exactly the
// new one, every other file it leaves is one the next save removes
// (unfinished) or names (complete), and the next save does so.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "ErrorText.h"
#include "FileFaults.h"
#include "TestFiles.h"
#include "TestPicture.h"
#include "base/FileStreams.h"
#include "image/BmpFileIo.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

TBitmap Picture(int width) {
    return TTestPicture(width, 7).Numbered();
}

std::wstring Beside(const wchar_t* name) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// The child's exit code.
DWORD RunChild(const std::filesystem::path& target, int killAt, const wchar_t* road, int width) {
    std::wstring command = L"\"" + Beside(L"save_kill_child.exe") + L"\" \"" + target.wstring() +
                           L"\" " + std::to_wstring(killAt) + L" " + road + L" " +
                           std::to_wstring(width);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 1000;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 1001;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// The files a save of name left in the temporary folder, but those there before.
std::vector<std::filesystem::path> KeepFiles(const std::string& name,
                                             const std::vector<std::filesystem::path>& before) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        if (entry.path().filename().string().rfind(name + ".~", 0) == 0 &&
            std::find(before.begin(), before.end(), entry.path()) == before.end())
            found.push_back(entry.path());
    return found;
}

bool StartsWithMark(const TBytes& bytes) {
    return bytes.size() < 2 || (bytes[0] == 0 && bytes[1] == 0);
}

struct TRoadCase {
    const char* Name;
    const wchar_t* Road;
    std::vector<TFileFault> NextSaveFaults;
    bool MayMix;
};

TEST(SaveKills, AKillAtAnyFileCallLeavesAWholePictureAndFilesTheNextSaveSettles) {
    for (const TRoadCase& c : std::vector<TRoadCase>{
             {"through a new file", L"new", {}, false},
             {"in place",
              L"in-place",
              {{.Step = TFileStep::Create,
              .Error = ERROR_ACCESS_DENIED,
              .During = TSaveStep::MakeNewFile}},
              true},
         }) {
        SCOPED_TRACE(c.Name);
        const TBytes oldBytes = BitmapBytes(Picture(5)), newBytes = BitmapBytes(Picture(9)),
                     nextBytes = BitmapBytes(Picture(3));
        const auto keptBefore = KeepFiles("picture.bmp", {});
        int killed = 0, named = 0, removed = 0;
        for (int killAt = 0;; ++killAt) {
            SCOPED_TRACE(killAt);
            TScratchFolder folder;
            const auto target = folder / "picture.bmp";
            SaveBitmapFile(Picture(5), target);
            const DWORD code = RunChild(target, killAt, c.Road, 9);
            ASSERT_TRUE(code == 0 || code == 99) << code;
            const TBytes now = FileBytes(target);
            // Every other file holds a whole picture or is marked unfinished.
            std::vector<std::filesystem::path> left;
            for (const std::string& other : folder.Names())
                if (other != "picture.bmp") left.push_back(folder / other);
            for (const auto& kept : KeepFiles("picture.bmp", keptBefore)) left.push_back(kept);
            std::vector<std::filesystem::path> complete;
            for (const auto& file : left) {
                const TBytes held = FileBytes(file);
                if (!StartsWithMark(held)) {
                    EXPECT_TRUE(held == oldBytes || held == newBytes) << PathText(file);
                    complete.push_back(file);
                }
            }
            // Written in place, the target may be part new, part old, but
            // only while a whole copy of the old bytes is kept.
            const bool oldKept =
                std::any_of(complete.begin(), complete.end(),
                            [&](const auto& file) { return FileBytes(file) == oldBytes; });
            EXPECT_TRUE(now == oldBytes || now == newBytes || (c.MayMix && oldKept));
            if (code == 0) {
                EXPECT_EQ(now, newBytes);
                EXPECT_TRUE(left.empty());
                EXPECT_GT(killed, 10);
                break;
            }
            ++killed;
            // The next save removes what is unfinished and names what may hold
            // a picture, and only that.
            std::string error;
            {
                const TInjectedFileFaults faults(c.NextSaveFaults);
                error = ErrorOf([&] { SaveBitmapFile(Picture(3), target); });
            }
            EXPECT_EQ(FileBytes(target), nextBytes);
            if (complete.empty()) {
                EXPECT_EQ(error, "no error");
            } else {
                EXPECT_EQ(error.find("ファイル " + PathText(target) +
                                     " を保存しました。以前に中断された保存の画像が "),
                          0u)
                    << error;
            }
            for (const auto& file : left) {
                const bool isComplete =
                    std::find(complete.begin(), complete.end(), file) != complete.end();
                EXPECT_EQ(std::filesystem::exists(file), isComplete) << PathText(file);
                EXPECT_EQ(error.find(PathText(file)) != std::string::npos, isComplete)
                    << PathText(file);
                named += isComplete;
                removed += !isComplete;
                std::filesystem::remove(file);
            }
        }
        std::printf("%s: ended at %d calls in turn; %d files left removed, %d named\n", c.Name,
                    killed, removed, named);
        // Both kinds of leftover were met on the way.
        EXPECT_GT(removed, 0);
        if (std::wstring(c.Road) == L"in-place") {
            EXPECT_GT(named, 0);
        }
    }
}

// What the next save must never touch: another program's file under a
// name like those of the save's own, and a file of the save's own that a
// running save holds.
TEST(SaveKills, TheNextSaveLeavesAnotherProgramsFilesAndHeldOnesAlone) {
    TScratchFolder folder;
    const auto target = folder / "picture.bmp";
    SaveBitmapFile(Picture(5), target);
    // A name of the right form whose check does not match, holding the
    // mark of an unfinished file.
    const auto strangers = folder / "picture.bmp.~0123456789abcdef";
    WriteFileBytes(strangers, TBytes{0, 0, 1});
    // A save ended once its new file was made, whose file is then held (as
    // a running save holds it).
    std::optional<std::filesystem::path> held;
    for (int killAt = 0; !held && killAt < 200; ++killAt) {
        ASSERT_EQ(RunChild(target, killAt, L"new", 9), 99u);
        for (const std::string& name : folder.Names())
            if (name != "picture.bmp" && folder / name != strangers) held = folder / name;
    }
    ASSERT_TRUE(held);
    const HANDLE holder = CreateFileW(held->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const TBytes heldBytes = FileBytes(*held);
    SaveBitmapFile(Picture(3), target);
    EXPECT_EQ(FileBytes(strangers), (TBytes{0, 0, 1}));
    EXPECT_EQ(FileBytes(*held), heldBytes);
    CloseHandle(holder);
    // Let go of, it is the next save's to remove.
    EXPECT_EQ(ErrorOf([&] { SaveBitmapFile(Picture(3), target); }), "no error");
    EXPECT_FALSE(std::filesystem::exists(*held));
    EXPECT_TRUE(std::filesystem::exists(strangers));
}

} // namespace
