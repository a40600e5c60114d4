// Files that reach the main window without the open dialog: dropped on it
// (a real DROPFILES block, as Explorer posts it), or named on the command
// line the program starts with. Each is opened as the open command opens a
// chosen file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <shlobj.h>

#include "Main.h"
#include "TestFiles.h"
#include "TestImages.h"
#include "TestPicture.h"
#include "WindowTesting.h"
#include "base/win32/WideText.h"
#include "image/BmpFileIo.h"
#include "platform/Application.h"

namespace {

namespace fs = std::filesystem;

// The drop Explorer posts: a DROPFILES block in movable global memory, the
// wide paths after it, each ended by a null and the list by one more.
HDROP DropOf(const std::vector<fs::path>& files) {
    std::wstring list;
    for (const fs::path& file : files) list += file.wstring() + L'\0';
    list += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* block = static_cast<DROPFILES*>(GlobalLock(memory));
    block->pFiles = sizeof(DROPFILES);
    block->pt = {20, 20};
    block->fWide = TRUE;
    std::memcpy(block + 1, list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

const std::regex elapsed("[0-9]+(\\.[0-9]+)?秒かかりました");

// A bitmap file whose header asks for 50,000 x 50,000 pixels of 32 bits:
// 10 GB, which no 32-bit process holds.
std::vector<std::uint8_t> TooLargeForMemory() {
    TBitmap small(DisplayPixelFormat(), 2, 2);
    std::vector<std::uint8_t> bytes = BitmapBytes(small);
    for (const std::size_t field : {18u, 22u}) {
        const std::uint32_t side = 50000;
        std::memcpy(&bytes[field], &side, 4);
    }
    return bytes;
}

// A file the open command cannot show, made in folder, and the text of the
// error display then.
struct TBadFile {
    const char* Name;
    std::function<fs::path(const TScratchFolder&)> Make;
    std::function<std::string(const fs::path&)> Text;
};

std::string CannotOpen(const fs::path& path) {
    return "ファイル " + Narrow(path.wstring()) + " は開けません.";
}

std::vector<TBadFile> EveryErrorOfTheOpenCommand() {
    const auto fixed = [](const char* text) {
        return [text](const fs::path&) { return std::string(text); };
    };
    return {
        {"a missing file", [](const TScratchFolder& f) { return f.Path() / L"無い 画像.bmp"; },
         CannotOpen},
        {"a folder",
         [](const TScratchFolder& f) {
             fs::create_directory(f.Path() / L"フォルダ.bmp");
             return f.Path() / L"フォルダ.bmp";
         },
         CannotOpen},
        {"not a bitmap",
         [](const TScratchFolder& f) {
             WriteFileBytes(f.Path() / L"写真.png",
                            {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,
                             0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 1});
             return f.Path() / L"写真.png";
         },
         fixed("ビットマップイメージが不正です.")},
        {"shorter than a file header",
         [](const TScratchFolder& f) {
             WriteFileBytes(f / "short.bmp", {'B', 'M', 1, 2, 3});
             return f / "short.bmp";
         },
         fixed("ストリームからの読み込みエラー.")},
        {"too large for memory",
         [](const TScratchFolder& f) {
             WriteFileBytes(f / "huge.bmp", TooLargeForMemory());
             return f / "huge.bmp";
         },
         fixed("メモリが不足しています.")},
    };
}

// The window as the program makes it, showing a 3 x 3 picture with its
// readouts, before a file arrives.
class DroppedFiles : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        ShowNewWindow();
        Window->TrimMargins(Framed(3, 3, {0, 0, 3, 3}));
        Window->StatusBar().SetText(0, "before");
    }
    bool KeptThePictureBefore() {
        return Window->ShowImage().Width() == 3 && Panel(0) == "before" && Panel(1) == "3×3";
    }
    // Posts the drop, handles it, and gives what the error display showed,
    // each box closed with OK. The window must have given the drop back.
    std::vector<TSeenBox> Drop(const std::vector<fs::path>& files) {
        const HDROP drop = DropOf(files);
        const auto boxes = WatchBoxes(
            [&] {
                PostMessageW(Window->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
                Application.ProcessMessages();
            },
            [](HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); });
        EXPECT_EQ(GlobalFlags(drop), UINT(GMEM_INVALID_HANDLE)) << "the drop was not given back";
        return boxes;
    }
};

TEST_F(DroppedFiles, TheWindowTakesDropsAndOpensTheFileTrimmed) {
    EXPECT_TRUE(GetWindowLongW(Window->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    TScratchFolder folder;
    const fs::path file = folder.Path() / L"原稿 ü ✓.bmp";
    SaveBitmapFile(Framed(40, 30, {5, 6, 12, 7}), file);
    EXPECT_TRUE(Drop({file}).empty());
    EXPECT_EQ(Window->ShowImage().Width(), 12);
    EXPECT_EQ(Window->ShowImage().Height(), 7);
    EXPECT_EQ(Window->ShowImage().Picture().Pixel(0, 0), FramedCorner);
    EXPECT_EQ(Panel(1), "7×12");
    EXPECT_TRUE(std::regex_match(Panel(0), elapsed)) << Panel(0);

    // A file of no bytes is an empty picture, as the open command shows it.
    WriteFileBytes(folder / "empty.bmp", {});
    EXPECT_TRUE(Drop({folder / "empty.bmp"}).empty());
    EXPECT_TRUE(Window->ShowImage().HasPicture());
    EXPECT_TRUE(Window->ShowImage().Picture().Empty());
    EXPECT_EQ(Panel(1), "0×0");
}

TEST_F(DroppedFiles, EveryErrorOfTheOpenCommandReachesTheErrorDisplay) {
    for (const TBadFile& bad : EveryErrorOfTheOpenCommand()) {
        TScratchFolder folder;
        const fs::path file = bad.Make(folder);
        const auto boxes = Drop({file});
        ASSERT_EQ(boxes.size(), 1u) << bad.Name;
        EXPECT_EQ(boxes[0].Caption, "Orvane") << bad.Name;
        EXPECT_EQ(boxes[0].Text, bad.Text(file)) << bad.Name;
        EXPECT_TRUE(KeptThePictureBefore()) << bad.Name;
    }
}

TEST_F(DroppedFiles, OnlyTheFirstFileOfADropIsOpened) {
    TScratchFolder folder;
    SaveBitmapFile(Framed(20, 20, {2, 2, 5, 3}), folder / "first.bmp");
    SaveBitmapFile(Framed(20, 20, {1, 1, 11, 9}), folder / "second.bmp");
    EXPECT_TRUE(Drop({folder / "first.bmp", folder / "second.bmp"}).empty());
    EXPECT_EQ(Panel(1), "3×5");
    // The others are not even looked at: a missing one brings no error.
    Window->TrimMargins(Framed(3, 3, {0, 0, 3, 3}));
    Window->StatusBar().SetText(0, "before");
    EXPECT_TRUE(Drop({folder / "second.bmp", folder / "missing.bmp"}).empty());
    EXPECT_EQ(Panel(1), "9×11");
    // A missing first file is the one error, and the good one after it is not opened.
    Window->TrimMargins(Framed(3, 3, {0, 0, 3, 3}));
    Window->StatusBar().SetText(0, "before");
    const auto boxes = Drop({folder / "missing.bmp", folder / "first.bmp"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, CannotOpen(folder / "missing.bmp"));
    EXPECT_TRUE(KeptThePictureBefore());
}

// Names that open something other than a file on a disk: devices of the
// system, a device of Wine's host, a named pipe. Each would read as an empty
// picture (or never end); the open command refuses them as it refuses a
// file it cannot open, and the shown picture stays.
struct TNotAFile {
    const char* Name;
    fs::path Path;
};

std::vector<TNotAFile> NamesThatAreNoFile(const std::wstring& pipe) {
    return {
        {"NUL", L"NUL"},
        {"the device path of NUL", L"\\\\.\\NUL"},
        {"the null device under the object root", L"\\\\?\\GLOBALROOT\\Device\\Null"},
        {"the host's /dev/zero", L"Z:\\dev\\zero"},
        {"the host's /dev/urandom", L"Z:\\dev\\urandom"},
        {"COM1", L"COM1"},
        {"AUX", L"AUX"},
        {"a named pipe", pipe},
    };
}

// Files whose names Win32's path rules rewrite (a name's trailing dots and
// spaces dropped, device names such as CON taken for the device), each with
// a picture of its own, beside a file of the name that the rewriting makes;
// made and removed in the long form, which takes every name as it stands.
class TRewrittenNames {
public:
    struct TFile {
        std::wstring Name;
        int Width; // the width of its picture, trimmed; each its own
    };
    explicit TRewrittenNames(const fs::path& folder) : FFolder(folder) {
        int width = 4;
        for (const TFile& file : Files()) {
            SaveAs(file.Name, width);
            FWidths.push_back(width++);
        }
        SaveAs(L"x.bmp", 30);
        SaveAs(L"y.bmp", 31);
    }
    ~TRewrittenNames() {
        for (const TFile& file : Files()) DeleteFileW(LongForm(file.Name).c_str());
        DeleteFileW(LongForm(L"x.bmp").c_str());
        DeleteFileW(LongForm(L"y.bmp").c_str());
    }
    TRewrittenNames(const TRewrittenNames&) = delete;
    TRewrittenNames& operator=(const TRewrittenNames&) = delete;

    static std::vector<TFile> Files() {
        return {{L"x.bmp.", 0},  {L"y.bmp ", 0}, {L"CON.bmp", 0},
                {L"nul.bmp", 0}, {L"COM1", 0},   {L"aux. ", 0}};
    }
    int WidthOf(std::size_t file) const { return FWidths[file]; }

private:
    std::wstring LongForm(const std::wstring& name) const {
        return L"\\\\?\\" + (FFolder / name).wstring();
    }
    void SaveAs(const std::wstring& name, int width) {
        const fs::path made = FFolder / L"made.bmp";
        SaveBitmapFile(Framed(40, 30, {5, 6, width, 7}), made);
        EXPECT_TRUE(MoveFileExW(made.c_str(), LongForm(name).c_str(), MOVEFILE_REPLACE_EXISTING))
            << Narrow(name);
    }

    fs::path FFolder;
    std::vector<int> FWidths;
};

// A pipe that takes a reader, for the lifetime of the object.
class TListeningPipe {
public:
    TListeningPipe()
        : FName(L"\\\\.\\pipe\\orvane-open-" + std::to_wstring(GetCurrentProcessId())),
          FPipe(CreateNamedPipeW(FName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 4, 4096, 4096,
                                 0, nullptr)) {}
    ~TListeningPipe() {
        if (FPipe != INVALID_HANDLE_VALUE) CloseHandle(FPipe);
    }
    TListeningPipe(const TListeningPipe&) = delete;
    TListeningPipe& operator=(const TListeningPipe&) = delete;
    bool Listening() const { return FPipe != INVALID_HANDLE_VALUE; }
    const std::wstring& Name() const { return FName; }

private:
    std::wstring FName;
    HANDLE FPipe;
};

TEST_F(DroppedFiles, ADeviceOrAPipeIsNoFileToOpen) {
    const TListeningPipe pipe;
    ASSERT_TRUE(pipe.Listening());
    for (const TNotAFile& name : NamesThatAreNoFile(pipe.Name())) {
        const auto boxes = Drop({name.Path});
        ASSERT_EQ(boxes.size(), 1u) << name.Name;
        // A bare name is a file's in the current folder, as it is to the
        // command line; the error names it so.
        const bool bare = !name.Path.has_root_name() && !name.Path.has_root_directory();
        EXPECT_EQ(boxes[0].Text, CannotOpen(bare ? fs::current_path() / name.Path : name.Path))
            << name.Name;
        EXPECT_TRUE(KeptThePictureBefore()) << name.Name;
    }
}

// A drop opens the file it names, whatever Win32 would make of its name.
TEST_F(DroppedFiles, OpensTheFileNamedWhatWin32WouldRewrite) {
    TScratchFolder folder;
    const TRewrittenNames names(folder.Path());
    const auto files = TRewrittenNames::Files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = Narrow(files[i].Name);
        EXPECT_TRUE(Drop({folder.Path() / files[i].Name}).empty()) << name;
        EXPECT_EQ(Window->ShowImage().Width(), names.WidthOf(i)) << name;
    }
    // Where no such file is, the error names the file named, not another.
    const auto boxes = Drop({folder.Path() / L"z.bmp "});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, CannotOpen(folder.Path() / L"z.bmp "));
}

// The error for a path of 32,000 characters is a box that fits the screen,
// and says which file it means.
TEST_F(DroppedFiles, TheErrorForAVeryLongPathFitsTheScreen) {
    std::wstring path = L"C:\\";
    while (path.size() < 31990) path += L"フォルダ\\";
    path += L"原稿.bmp";
    const auto boxes = Drop({path});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].Text.starts_with("ファイル C:\\フォルダ\\")) << boxes[0].Text;
    EXPECT_TRUE(boxes[0].Text.ends_with("\\原稿.bmp は開けません.")) << boxes[0].Text;
    const RECT& frame = boxes[0].Frame;
    EXPECT_LE(frame.right - frame.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(frame.bottom - frame.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(KeptThePictureBefore());
}

// What a drop of an address that is no file's gives: a name of no
// characters. It changes nothing and says nothing.
TEST_F(DroppedFiles, ADropWithoutAUsableNameChangesNothing) {
    for (const std::vector<fs::path>& files :
         {std::vector<fs::path>{L""}, std::vector<fs::path>{L"", L"other.bmp"}}) {
        EXPECT_TRUE(Drop(files).empty());
        EXPECT_TRUE(KeptThePictureBefore());
    }
}

// The drop that reaches the window while one of our boxes is open (a box's
// own loop handles it) is given back and changes nothing.
TEST_F(DroppedFiles, NoDropIsTakenWhileABoxIsOpen) {
    TScratchFolder folder;
    SaveBitmapFile(Framed(20, 20, {2, 2, 5, 3}), folder / "first.bmp");
    const HDROP drop = DropOf({folder / "first.bmp"});
    const auto boxes = WatchBoxes([&] { Window->MakeSpaceClick(1); },
                                  [&](HWND box) {
                                      PostMessageW(Window->Handle(), WM_DROPFILES,
                                                   reinterpret_cast<WPARAM>(drop), 0);
                                      PostMessageW(box, WM_CLOSE, 0, 0);
                                  });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "指定したサイズが小さすぎます。");
    Application.ProcessMessages();
    EXPECT_EQ(GlobalFlags(drop), UINT(GMEM_INVALID_HANDLE)) << "the drop was not given back";
    EXPECT_TRUE(KeptThePictureBefore());
}

// What the window held when it was first shown.
struct TFirstSight {
    bool Seen = false;
    bool HasPicture = false;
    std::string Size;
};
TFirstSight* firstSight = nullptr;

LRESULT CALLBACK WatchShowing(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && firstSight && !firstSight->Seen && OrvanePreviewWindow &&
        call->hwnd == OrvanePreviewWindow->Handle() && call->message == WM_SHOWWINDOW &&
        call->wParam) {
        firstSight->Seen = true;
        firstSight->HasPicture = OrvanePreviewWindow->ShowImage().HasPicture();
        firstSight->Size = OrvanePreviewWindow->StatusBar().Text(1);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The current folder, for the lifetime of the object; the one before comes
// back before the folder can go.
class TInFolder {
public:
    explicit TInFolder(const fs::path& folder) { SetCurrentDirectoryW(folder.c_str()); }
    ~TInFolder() { SetCurrentDirectoryW(FBefore.c_str()); }
    TInFolder(const TInFolder&) = delete;
    TInFolder& operator=(const TInFolder&) = delete;

private:
    const fs::path FBefore = fs::current_path();
};

// The program started with a command line; a bitmap on the clipboard, which
// a named file takes the place of.
class StartedWithAFile : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        PutBitmapOnClipboard(DibSectionOf(Framed(50, 50, {10, 10, 30, 20})));
    }
    // Starts as the program does and records what the error display showed
    // (closed with OK), whether the window was open under it, and what the
    // window held when first shown.
    std::vector<TSeenBox> Start(const std::wstring& commandLine) {
        CloseWindow();
        Window = std::make_unique<TOrvanePreviewWindow>();
        TFirstSight sight;
        firstSight = &sight;
        const HHOOK hook =
            SetWindowsHookExW(WH_CALLWNDPROC, WatchShowing, nullptr, GetCurrentThreadId());
        OpenUnderBoxes.clear();
        const auto boxes =
            WatchBoxes([&] { Window->StartUp(commandLine.c_str()); },
                       [&](HWND box) {
                           OpenUnderBoxes.push_back(IsWindowVisible(Window->Handle()) != 0);
                           PostMessageW(box, WM_COMMAND, IDOK, 0);
                       });
        UnhookWindowsHookEx(hook);
        firstSight = nullptr;
        FirstSight = sight;
        EXPECT_TRUE(FirstSight.Seen);
        EXPECT_TRUE(IsWindowVisible(Window->Handle()));
        return boxes;
    }
    TFirstSight FirstSight;
    std::vector<bool> OpenUnderBoxes;
};

const std::wstring program = L"\"C:\\Program Files\\Orvane\\orvane.exe\"";

TEST_F(StartedWithAFile, ShowsTheFilesPictureWhenFirstSeenInPlaceOfTheClipboards) {
    TScratchFolder folder;
    const fs::path file = folder.Path() / L"図と 余白 ✓" / L"原稿 1.bmp";
    fs::create_directory(file.parent_path());
    SaveBitmapFile(Framed(40, 30, {5, 6, 12, 7}), file);
    struct TCase {
        const char* Name;
        std::wstring CommandLine;
    };
    const TCase cases[] = {
        {"quoted", program + L" \"" + file.wstring() + L"\""},
        {"more files after it", program + L" \"" + file.wstring() + L"\" other.bmp \"x y.bmp\""},
        {"relative, from its folder", program + L" \"図と 余白 ✓\\原稿 1.bmp\""},
        {"relative, through ..", program + L" \"..\\" + folder.Path().filename().wstring() +
                                     L"\\図と 余白 ✓\\.\\原稿 1.bmp\""},
    };
    const TInFolder inside(folder.Path());
    for (const TCase& c : cases) {
        EXPECT_TRUE(Start(c.CommandLine).empty()) << c.Name;
        EXPECT_TRUE(FirstSight.HasPicture) << c.Name;
        EXPECT_EQ(FirstSight.Size, "7×12") << c.Name;
        EXPECT_EQ(Window->ShowImage().Picture().Pixel(0, 0), FramedCorner) << c.Name;
        EXPECT_TRUE(std::regex_match(Panel(0), elapsed)) << c.Name;
    }
}

// A path longer than MAX_PATH, as Explorer passes one where long paths are
// enabled. The folders are made and removed in the long form, which the
// standard library does not take.
TEST_F(StartedWithAFile, OpensAPathLongerThanMaxPath) {
    TScratchFolder folder;
    const std::wstring longForm = L"\\\\?\\";
    std::vector<fs::path> made;
    for (const wchar_t letter : {L'a', L'b'}) {
        made.push_back((made.empty() ? folder.Path() : made.back()) / std::wstring(150, letter));
        ASSERT_TRUE(CreateDirectoryW((longForm + made.back().wstring()).c_str(), nullptr));
    }
    const fs::path file = made.back() / L"原稿 1.bmp";
    ASSERT_GT(file.wstring().size(), std::size_t(MAX_PATH));
    SaveBitmapFile(Framed(40, 30, {5, 6, 12, 7}), file);
    EXPECT_TRUE(Start(program + L" \"" + file.wstring() + L"\"").empty());
    EXPECT_TRUE(FirstSight.HasPicture);
    EXPECT_EQ(FirstSight.Size, "7×12");
    EXPECT_TRUE(DeleteFileW((longForm + file.wstring()).c_str()));
    for (auto place = made.rbegin(); place != made.rend(); ++place)
        EXPECT_TRUE(RemoveDirectoryW((longForm + place->wstring()).c_str()));
}

// The error comes over the open window, which stays empty: the clipboard's
// bitmap is not taken instead.
TEST_F(StartedWithAFile, ShowsTheOpenCommandsErrorOverTheOpenWindow) {
    for (const TBadFile& bad : EveryErrorOfTheOpenCommand()) {
        TScratchFolder folder;
        const fs::path file = bad.Make(folder);
        const TInFolder inside(folder.Path());
        // Named relative to the current folder; the error names it in full.
        const auto boxes = Start(program + L" \"" + file.filename().wstring() + L"\"");
        ASSERT_EQ(boxes.size(), 1u) << bad.Name;
        EXPECT_EQ(boxes[0].Caption, "Orvane") << bad.Name;
        EXPECT_EQ(boxes[0].Text, bad.Text(file)) << bad.Name;
        EXPECT_EQ(OpenUnderBoxes, std::vector<bool>{true}) << bad.Name;
        EXPECT_FALSE(Window->ShowImage().HasPicture()) << bad.Name;
        EXPECT_EQ(Panel(0), "") << bad.Name;
        EXPECT_EQ(Panel(1), "") << bad.Name;
    }
}

// Named relative to the current folder, as a shell in that folder names it.
TEST_F(StartedWithAFile, OpensTheFileNamedWhatWin32WouldRewrite) {
    TScratchFolder folder;
    const TRewrittenNames names(folder.Path());
    const TInFolder inside(folder.Path());
    const auto files = TRewrittenNames::Files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = Narrow(files[i].Name);
        EXPECT_TRUE(Start(program + L" \"" + files[i].Name + L"\"").empty()) << name;
        EXPECT_EQ(FirstSight.Size, "7×" + std::to_string(names.WidthOf(i))) << name;
    }
    const auto boxes = Start(program + L" \"z.bmp.\"");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, CannotOpen(folder.Path() / L"z.bmp."));
    EXPECT_FALSE(Window->ShowImage().HasPicture());
}

TEST_F(StartedWithAFile, ADeviceOrAPipeOnTheCommandLineIsTheOpenCommandsError) {
    const TListeningPipe pipe;
    ASSERT_TRUE(pipe.Listening());
    for (const TNotAFile& name : NamesThatAreNoFile(pipe.Name())) {
        const auto boxes = Start(program + L" \"" + name.Path.wstring() + L"\"");
        ASSERT_EQ(boxes.size(), 1u) << name.Name;
        EXPECT_TRUE(std::regex_match(boxes[0].Text, std::regex("ファイル .+ は開けません\\.")))
            << name.Name << ": " << boxes[0].Text;
        EXPECT_FALSE(Window->ShowImage().HasPicture()) << name.Name;
    }
}

TEST_F(StartedWithAFile, WithoutAFileStartsWithTheClipboardAsEver) {
    for (const std::wstring& commandLine : {program, program + L" \"\"", std::wstring(L"orvane")}) {
        EXPECT_TRUE(Start(commandLine).empty());
        EXPECT_TRUE(FirstSight.HasPicture);
        EXPECT_EQ(FirstSight.Size, "20×30");
    }
}

} // namespace
