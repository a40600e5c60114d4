#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/ExactPath.h"

namespace {

// Names as a user outside the program gives them, against a current folder:
// each name within them kept as given, only "." and ".." and the separators
// resolved.
TEST(ExactPath, KeepsEveryNameAsGivenAndResolvesOnlyFolders) {
    const std::wstring folder = L"C:\\図 と\\余白";
    struct TCase {
        const wchar_t* Name;
        std::optional<std::wstring> Path;
    };
    const TCase cases[] = {
        // What Win32 would rewrite: trailing dots and spaces, device names.
        {L"x.bmp.", L"\\\\?\\C:\\図 と\\余白\\x.bmp."},
        {L"y.bmp ", L"\\\\?\\C:\\図 と\\余白\\y.bmp "},
        {L"CON.bmp", L"\\\\?\\C:\\図 と\\余白\\CON.bmp"},
        {L"nul.bmp", L"\\\\?\\C:\\図 と\\余白\\nul.bmp"},
        {L"COM1", L"\\\\?\\C:\\図 と\\余白\\COM1"},
        {L"...", L"\\\\?\\C:\\図 と\\余白\\..."},
        {L"a. \\b.bmp", L"\\\\?\\C:\\図 と\\余白\\a. \\b.bmp"},
        // Folders resolved, separators either way and doubled.
        {L".\\a.bmp", L"\\\\?\\C:\\図 と\\余白\\a.bmp"},
        {L"..\\a.bmp", L"\\\\?\\C:\\図 と\\a.bmp"},
        {L"..\\..\\..\\a.bmp", L"\\\\?\\C:\\a.bmp"},
        {L"sub//deeper/./a.bmp", L"\\\\?\\C:\\図 と\\余白\\sub\\deeper\\a.bmp"},
        {L"D:\\pics\\..\\x.bmp.", L"\\\\?\\D:\\x.bmp."},
        {L"d:/pics/x.bmp", L"\\\\?\\d:\\pics\\x.bmp"},
        {L"\\top.bmp", L"\\\\?\\C:\\top.bmp"},
        {L"c:rel.bmp", L"\\\\?\\C:\\図 と\\余白\\rel.bmp"}, // the current folder's drive
        {L"E:rel.bmp", L"\\\\?\\E:\\rel.bmp"},
        {L"\\\\server\\share\\dir\\x.bmp.", L"\\\\?\\UNC\\server\\share\\dir\\x.bmp."},
        {L"//server/share/x.bmp", L"\\\\?\\UNC\\server\\share\\x.bmp"},
        // Already exact, or a device: as given.
        {L"\\\\?\\C:\\a\\..\\b. ", L"\\\\?\\C:\\a\\..\\b. "},
        {L"\\\\.\\COM1", L"\\\\.\\COM1"},
        // No path.
        {L"", std::nullopt},
        {L"\\\\server", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.Name)));
        EXPECT_EQ(ExactPath(c.Name, folder), c.Path);
    }
}

TEST(ExactPath, ResolvesAgainstAFolderOnAShareOrInTheLongForm) {
    EXPECT_EQ(ExactPath(L"..\\x.bmp.", L"\\\\srv\\pub\\a"), L"\\\\?\\UNC\\srv\\pub\\x.bmp.");
    EXPECT_EQ(ExactPath(L"\\x.bmp", L"\\\\srv\\pub\\a\\b"), L"\\\\?\\UNC\\srv\\pub\\x.bmp");
    EXPECT_EQ(ExactPath(L"x", L"\\\\?\\C:\\long"), L"\\\\?\\C:\\long\\x");
    EXPECT_EQ(ExactPath(L"x", L"\\\\?\\UNC\\srv\\pub"), L"\\\\?\\UNC\\srv\\pub\\x");
    EXPECT_EQ(ExactPath(L"x", L"C:\\"), L"\\\\?\\C:\\x");
    EXPECT_EQ(ExactPath(L"x", L"relative"), std::nullopt);
}

} // namespace
