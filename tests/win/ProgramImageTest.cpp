// What the built program asks of Windows: its manifest, and the flags of its
// executable's headers.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string ProgramManifest() {
    HMODULE program = LoadLibraryExW(ORVANE_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE);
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

// The file's own headers, read as the loader reads them.
struct TImageHeaders {
    IMAGE_FILE_HEADER File{};
    IMAGE_OPTIONAL_HEADER32 Optional{};
};

TImageHeaders ProgramHeaders() {
    std::ifstream in(ORVANE_PROGRAM, std::ios::binary);
    IMAGE_DOS_HEADER dos{};
    in.read(reinterpret_cast<char*>(&dos), sizeof dos);
    DWORD signature = 0;
    in.seekg(dos.e_lfanew);
    in.read(reinterpret_cast<char*>(&signature), sizeof signature);
    TImageHeaders headers;
    in.read(reinterpret_cast<char*>(&headers.File), sizeof headers.File);
    in.read(reinterpret_cast<char*>(&headers.Optional), sizeof headers.Optional);
    if (!in || dos.e_magic != IMAGE_DOS_SIGNATURE || signature != IMAGE_NT_SIGNATURE) return {};
    return headers;
}

TEST(ProgramImage, IsA32BitProgramThatUsesAllTheAddressSpaceItCanHave) {
    const TImageHeaders headers = ProgramHeaders();
    EXPECT_EQ(headers.File.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(headers.Optional.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_TRUE(headers.File.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE);
    EXPECT_TRUE(headers.Optional.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
    EXPECT_TRUE(headers.Optional.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
    EXPECT_EQ(headers.Optional.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

} // namespace
