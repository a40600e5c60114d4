/*
 * Checks how an error message is made ready to show: ErrorDisplayText closes it with a full stop
 * where one is needed, and FittedForBox breaks words too wide for a line and shortens words of too
 * many lines. The expected results fix the limits at 100 columns a line and eight lines for one
 * word. LinesOf splits a result so that the tests can count and compare its lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ErrorDisplayText.h"

namespace {

TEST(ErrorDisplayText, AddsAFullStopUnlessTheMessageEndsInPunctuation) {
    struct TCase {
        const char* Message;
        const char* Shown;
    };
    // The last byte decides. A space (0x20), "!", "-" and "." stay as they are, while "/", a
    // newline and the last UTF-8 byte of a Japanese character, even of "。", get a full stop.
    for (const TCase c :
         {TCase{"ビットマップイメージが不正です", "ビットマップイメージが不正です."},
          {"画像がありません。", "画像がありません。."},
          {"done.", "done."},
          {"a space ", "a space "},
          {"a dash-", "a dash-"},
          {"an exclamation!", "an exclamation!"},
          {"a slash/", "a slash/."}, // 0x2F is past the full stop
          {"abc", "abc."},
          {"line\n", "line\n."}})
        EXPECT_EQ(ErrorDisplayText(c.Message), c.Shown) << c.Message;
}

// Lines of the text between line breaks.
std::vector<std::string> LinesOf(const std::string& text) {
    // Starting with one empty line means that empty text gives one line and a final break gives an
    // empty last one.
    std::vector<std::string> lines(1);
    for (const char c : text)
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

TEST(FittedForBox, BreaksAWordWiderThanALineAndLeavesTheRest) {
    // The word has 250 columns, so it breaks after 100 and 200. The text before it on the first
    // line does not use up any of its first 100.
    const std::string tail(50, 'c');
    const std::string word = std::string(100, 'a') + std::string(100, 'b') + tail;
    EXPECT_EQ(FittedForBox("ファイル " + word + " は開けません."),
              "ファイル " + std::string(100, 'a') + "\n" + std::string(100, 'b') + "\n" + tail +
                  " は開けません.");
    // No word here is over 100 columns, and one is exactly 100. Breaks, tabs and double spaces
    // already in the text must come through unchanged.
    for (const std::string& text : {std::string("ファイル C:\\写真\\原稿 1.bmp は開けません."),
                                    std::string(100, 'x') + " " + "y",
                                    std::string("two\r\nlines\tand  spaces "), std::string()})
        EXPECT_EQ(FittedForBox(text), text);
    // Wide characters count twice; no character is cut in two.
    std::string wide, accented;
    // 60 characters of two columns make 120: 50 fill the first line and 10 are left, at three
    // bytes each.
    for (int i = 0; i < 60; ++i) wide += "画";
    // Here columns and bytes differ the other way: 100 characters fill a line with 200 bytes.
    for (int i = 0; i < 150; ++i) accented += "ü";
    const auto wideLines = LinesOf(FittedForBox(wide));
    ASSERT_EQ(wideLines.size(), 2u);
    EXPECT_EQ(wideLines[0].size(), 50u * 3);
    EXPECT_EQ(wideLines[1].size(), 10u * 3);
    const auto accentedLines = LinesOf(FittedForBox(accented));
    ASSERT_EQ(accentedLines.size(), 2u);
    EXPECT_EQ(accentedLines[0], accented.substr(0, 200));
    EXPECT_EQ(accentedLines[1], accented.substr(200));
}

// A path of 32,000 characters keeps its beginning and its end.
TEST(FittedForBox, KeepsTheFirstAndLastLinesOfAVeryLongWord) {
    std::string path = "C:\\";
    // The numbers make each folder name different, so a piece taken from the wrong place in the
    // path cannot match.
    for (int i = 0; path.size() < 31990; ++i) path += "folder" + std::to_string(i) + "\\";
    path += "原稿.bmp";
    const std::string ending = " は開けません.";
    const auto lines = LinesOf(FittedForBox("ファイル " + path + ending));
    // Four lines from the start, one for the ellipsis and three from the end.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "ファイル " + path.substr(0, 100));
    EXPECT_EQ(lines[3], path.substr(300, 100));
    EXPECT_EQ(lines[4], "…");
    EXPECT_TRUE(lines[7].ends_with("原稿.bmp" + ending)) << lines[7];
    const std::string end =
        lines[5] + lines[6] + lines[7].substr(0, lines[7].size() - ending.size());
    EXPECT_GT(end.size(), 200u);
    EXPECT_TRUE(path.ends_with(end));
    // Eight lines are a word shown whole; nine lose their middle.
    EXPECT_EQ(LinesOf(FittedForBox(std::string(800, 'x'))), std::vector(8, std::string(100, 'x')));
    // Of the nine lines the fifth and sixth give way to the ellipsis, so the last is still the
    // single "x" left over after 800.
    const auto nine = LinesOf(FittedForBox(std::string(801, 'x')));
    ASSERT_EQ(nine.size(), 8u);
    EXPECT_EQ(nine[4], "…");
    EXPECT_EQ(nine[7], "x");
}

} // namespace
