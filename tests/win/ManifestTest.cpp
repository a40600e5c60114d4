// What the program's manifest asks of Windows, read from the built program.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>

namespace {

// Maps the program as data, so none of its code runs, and returns an empty string when the load or
// the resource lookup fails.
std::string ProgramManifest() {
    HMODULE program = LoadLibraryExW(ORVANE_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!program) return "";
    std::string text;
    if (HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        const void* bytes = LockResource(LoadResource(program, found));
        // The resource has no terminating null to rely on, so its size sets the length; the copy
        // must come before FreeLibrary unmaps the bytes.
        text.assign(static_cast<const char*>(bytes), SizeofResource(program, found));
    }
    FreeLibrary(program);
    return text;
}

TEST(Manifest, AsksForLongPathsAndKeepsItsOtherSettings) {
    const std::string manifest = ProgramManifest();
    ASSERT_FALSE(manifest.empty());
    // The pattern lets attributes such as xmlns follow the element's name and allows blanks around
    // the value, but a value like "true/pm" fails.
    for (const char* setting : {"longPathAware", "dpiAware"})
        EXPECT_TRUE(std::regex_search(
            manifest, std::regex(std::string("<") + setting + "[^>]*>\\s*true\\s*</" + setting)))
            << setting;
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

} // namespace
