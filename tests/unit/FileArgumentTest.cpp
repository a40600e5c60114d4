#include <gtest/gtest.h>

#include "FileArgument.h"

namespace {

// The arguments as the system splits them, the program's name first.
TEST(FileArgument, IsTheFirstArgumentAfterTheProgramsName) {
    using TArguments = std::vector<std::wstring>;
    struct TCase {
        TArguments Arguments;
        std::optional<std::wstring> File;
    };
    const TCase cases[] = {
        {{}, std::nullopt},
        {{L"orvane.exe"}, std::nullopt},
        {{L"orvane.exe", L""}, std::nullopt}, // an empty argument names no file
        {{L"orvane.exe", L"C:\\図 と 余白\\原稿 1.bmp"}, L"C:\\図 と 余白\\原稿 1.bmp"},
        {{L"orvane.exe", L"a.bmp", L"b.bmp", L"c.bmp"}, L"a.bmp"}, // more files dropped at once
        {{L"orvane.exe", L"", L"b.bmp"}, std::nullopt},
        {{L"orvane.exe", L"/?"}, L"/?"}, // no options: a path, which the open refuses
        {{L"orvane.exe", L"-h.bmp"}, L"-h.bmp"},
    };
    for (const TCase& c : cases) {
        const auto file = FileArgument(c.Arguments);
        EXPECT_EQ(file, c.File) << c.Arguments.size();
    }
}

} // namespace
