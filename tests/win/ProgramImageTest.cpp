// What the built program asks of Windows: its manifest, its version, the
// flags of its executable's headers and the DLLs it needs. The program is
// the one built beside the tests, or the one ORVANE_PROGRAM_FILE names (the
// release script checks its stripped build so).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PeImage.h"
#include "base/win32/WideText.h"

namespace {

std::wstring ProgramFile() {
    const wchar_t* named = _wgetenv(L"ORVANE_PROGRAM_FILE");
    return named && *named ? named : ORVANE_PROGRAM;
}

std::string ProgramManifest() {
    HMODULE program = LoadLibraryExW(ProgramFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!program) return "";
    std::string text;
    if (HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const void* bytes = LockResource(LoadResource(program, found));
        text.assign(static_cast<const char*>(bytes), SizeofResource(program, found));
    }
    FreeLibrary(program);
    return text;
}

TEST(ProgramImage, ManifestAsksForLongPathsAndKeepsItsOtherSettings) {
    const std::string manifest = ProgramManifest();
    ASSERT_FALSE(manifest.empty());
    for (const char* setting : {"longPathAware", "dpiAware"})
        EXPECT_TRUE(std::regex_search(
            manifest, std::regex(std::string("<") + setting + "[^>]*>\\s*true\\s*</" + setting)))
            << setting;
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

// A setting of the manifest as the loader reads it: from the program's
// activation context, under its namespace. Empty when it is not there.
std::wstring ManifestSetting(const wchar_t* space, const wchar_t* name) {
    const std::wstring file = ProgramFile();
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = file.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) return L"(no activation context)";
    wchar_t value[128] = {};
    SIZE_T written = 0;
    const bool found =
        QueryActCtxSettingsW(0, context, space, name, value, std::size(value), &written);
    ReleaseActCtx(context);
    return found ? value : L"";
}

// Windows 10 takes the first value of the list that it knows: each monitor's
// own scale (version 2, then version 1 of Windows 8.1); older Windows reads
// only dpiAware and makes the program system-aware.
TEST(ProgramImage, ManifestAsksForEachMonitorsScaleAndTheSystemsOnOlderWindows) {
    EXPECT_EQ(Narrow(ManifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                     L"dpiAwareness")),
              "PerMonitorV2, PerMonitor");
    EXPECT_EQ(Narrow(ManifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                     L"dpiAware")),
              "true");
}

#pragma pack(push, 2)
// An icon group as resources keep it: a header, then one entry an image.
struct TIconGroupEntry {
    BYTE Width, Height, Colours, Reserved;
    WORD Planes, BitCount;
    DWORD Bytes;
    WORD Id; // of the image, an RT_ICON resource
};
#pragma pack(pop)

// The resource's bytes, empty when it is missing.
std::string ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return "";
    return std::string(static_cast<const char*>(LockResource(LoadResource(module, found))),
                       SizeofResource(module, found));
}

BOOL CALLBACK TakeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR first) {
    *reinterpret_cast<ULONG_PTR*>(first) = reinterpret_cast<ULONG_PTR>(name);
    return FALSE;
}

// The program's own icon is its first icon group (the one Explorer shows),
// with an image of every size the system asks for from 100 % to 200 % and
// Explorer's 256, each of 32 bits; the small ones as bitmaps, 256 as PNG.
TEST(ProgramImage, CarriesItsIconInEverySizeTheSystemAsksFor) {
    HMODULE program = LoadLibraryExW(ProgramFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(program);
    ULONG_PTR first = 0;
    EnumResourceNamesW(program, RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(first, 1u) << "the first icon group is the program's";
    const std::string group = ResourceBytes(program, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    WORD header[3];
    std::memcpy(header, group.data(), sizeof header);
    EXPECT_EQ(header[1], 1) << "an icon, not a cursor";
    ASSERT_EQ(group.size(), 6u + header[2] * sizeof(TIconGroupEntry));
    std::vector<int> sides;
    for (WORD i = 0; i < header[2]; ++i) {
        TIconGroupEntry entry;
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        const int side = entry.Width ? entry.Width : 256;
        sides.push_back(side);
        EXPECT_EQ(entry.BitCount, 32) << side;
        EXPECT_EQ(entry.Height, entry.Width) << side;
        const std::string image = ResourceBytes(program, MAKEINTRESOURCEW(entry.Id), RT_ICON);
        ASSERT_EQ(image.size(), entry.Bytes) << side;
        if (side == 256) {
            EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1a\n");
        } else {
            BITMAPINFOHEADER bitmap;
            ASSERT_GE(image.size(), sizeof bitmap);
            std::memcpy(&bitmap, image.data(), sizeof bitmap);
            EXPECT_EQ(bitmap.biWidth, side);
            EXPECT_EQ(bitmap.biHeight, 2 * side) << "colours and mask";
            EXPECT_EQ(bitmap.biBitCount, 32);
        }
    }
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
    FreeLibrary(program);
}

// The project's version (CMake's, of up to four parts) as Windows shows it:
// always four numbers.
std::vector<WORD> ProjectVersion() {
    std::vector<WORD> parts;
    std::istringstream text(ORVANE_PROJECT_VERSION);
    for (std::string part; std::getline(text, part, '.');)
        parts.push_back(static_cast<WORD>(std::stoi(part)));
    parts.resize(4);
    return parts;
}

std::vector<WORD> Parts(DWORD high, DWORD low) {
    return {HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low)};
}

std::wstring VersionString(void* info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
    if (!VerQueryValueW(info, key.c_str(), &value, &length) || length == 0) return L"";
    return static_cast<const wchar_t*>(value);
}

TEST(ProgramImage, CarriesTheProjectVersion) {
    const std::wstring file = ProgramFile();
    std::vector<char> info(GetFileVersionInfoSizeW(file.c_str(), nullptr));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::vector<WORD> v = ProjectVersion();
    EXPECT_EQ(Parts(fixed->dwFileVersionMS, fixed->dwFileVersionLS), v);
    EXPECT_EQ(Parts(fixed->dwProductVersionMS, fixed->dwProductVersionLS), v);
    std::wstring text;
    for (WORD part : v) text += (text.empty() ? L"" : L".") + std::to_wstring(part);
    for (const wchar_t* name : {L"FileVersion", L"ProductVersion"})
        EXPECT_EQ(VersionString(info.data(), name), text) << name;
}

TEST(ProgramImage, IsA32BitGuiProgramThatUsesAllTheAddressSpaceItCanHave) {
    const TPeImage image = ReadPeImage(ProgramFile());
    EXPECT_EQ(image.File.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(image.Optional.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_TRUE(image.File.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE);
    EXPECT_EQ(image.Optional.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Data execution prevention and a randomised load address; the latter
// needs the relocations, which a stripped build must keep.
TEST(ProgramImage, RunsWithNoExecuteDataAtARandomAddress) {
    const TPeImage image = ReadPeImage(ProgramFile());
    EXPECT_TRUE(image.Optional.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    EXPECT_TRUE(image.Optional.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_FALSE(image.File.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
    EXPECT_GT(image.Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u);
}

std::string Lower(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// One file that runs on any Windows: what it imports comes with the system.
// The C++ runtime is linked in; the C runtime is the system's msvcrt.dll.
TEST(ProgramImage, ImportsOnlyFromSystemDlls) {
    const std::set<std::string> system = {
        "kernel32.dll", // processes, memory, files
        "advapi32.dll", // a replaced file's permissions, carried over by the save
        "user32.dll",   // windows, menus, keys, the clipboard
        "gdi32.dll",    // bitmaps and painting
        "comctl32.dll", // the status bar
        "comdlg32.dll", // the open and save dialogs
        "shell32.dll",  // files dropped on the window, the command line
        "ole32.dll",    // COM, for the imaging component that decodes PNG
        "msvcrt.dll",   // the C runtime of every Windows since 2000
    };
    const TPeImage image = ReadPeImage(ProgramFile());
    ASSERT_FALSE(image.ImportedDlls.empty()); // a walk that found nothing proves nothing
    for (const std::string& dll : image.ImportedDlls)
        EXPECT_TRUE(system.count(Lower(dll)))
            << dll << " is not one of the system DLLs the program needs";
}

// The calls for each monitor's scale came with Windows 8.1 and 10. Imported
// by name, they would stop the program from starting on older Windows; it
// looks them up instead, through GetProcAddress.
TEST(ProgramImage, StartsOnWindowsWithoutThePerMonitorCalls) {
    const TPeImage image = ReadPeImage(ProgramFile());
    const std::set<std::string> imported(image.ImportedNames.begin(), image.ImportedNames.end());
    ASSERT_TRUE(imported.count("GetProcAddress")) << "the walk of the import tables found it";
    for (const char* call :
         {"GetDpiForWindow", "GetDpiForSystem", "GetSystemMetricsForDpi",
          "AdjustWindowRectExForDpi", "SystemParametersInfoForDpi", "SetProcessDpiAwarenessContext",
          "SetThreadDpiAwarenessContext", "EnableNonClientDpiScaling", "GetDpiForMonitor"})
        EXPECT_FALSE(imported.count(call)) << call << " is imported";
}

} // namespace
