// The form in which paths reach the Win32 file calls.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/win32/LongPath.h"

namespace {

TEST(SystemPath, LongPathsTakeTheLongFormAndShortOnesStayAsTheyAre) {
    const std::wstring deep = std::wstring(150, L'a') + L"\\" + std::wstring(150, L'b');
    struct TCase {
        std::wstring Given, Expected;
    };
    for (const TCase& c : std::vector<TCase>{
             {L"C:\\pictures\\p.bmp", L"C:\\pictures\\p.bmp"},
             {L"C:/pictures/./old/../p.bmp", L"C:\\pictures\\p.bmp"},
             {L"C:\\" + deep + L"\\p.bmp", L"\\\\?\\C:\\" + deep + L"\\p.bmp"},
             {L"C:/" + deep + L"/x/../p.bmp", L"\\\\?\\C:\\" + deep + L"\\p.bmp"},
             {L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
             {L"\\\\?\\C:\\already\\long", L"\\\\?\\C:\\already\\long"},
         })
        EXPECT_EQ(SystemPath(c.Given), c.Expected) << std::string(c.Given.begin(), c.Given.end());
}

TEST(SystemPath, ARelativePathBecomesAbsolute) {
    wchar_t current[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    std::wstring expected = current;
    // A drive's root, such as C:\, already ends in a backslash; other folders do not.
    if (expected.back() != L'\\') expected += L'\\';
    EXPECT_EQ(SystemPath(L"p.bmp"), expected + L"p.bmp");
}

} // namespace
