#include <gtest/gtest.h>

#include <clocale>

#include "ReadoutText.h"
#include "base/ErrorDisplayText.h"
#include "support/AlertText.h"

namespace {

TEST(ElapsedText, PlainDecimalWithoutTrailingZeros) {
    struct TCase {
        std::uint32_t Start, Now;
        const char* Text;
    };
    for (const TCase c : {TCase{0, 0, "0秒かかりました"},
                          {100, 116, "0.016秒かかりました"},
                          {5, 1505, "1.5秒かかりました"},
                          {0, 2000, "2秒かかりました"},
                          {0, 1, "0.001秒かかりました"},
                          {0xFFFFFFF0u, 0x10u, "0.032秒かかりました"}, // the tick counter wrapped
                          {0, 0xFFFFFFFFu, "4294967.295秒かかりました"}})
        EXPECT_EQ(ElapsedText(c.Start, c.Now), c.Text) << c.Start << " " << c.Now;
}

TEST(ElapsedText, UsesAPointWhateverTheLocale) {
    // A locale with a decimal comma, where one is installed.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "German_Germany.1252"))
        GTEST_SKIP() << "no locale with a decimal comma here";
    EXPECT_EQ(ElapsedText(0, 1500), "1.5秒かかりました");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(SizeText, HeightComesFirst) {
    EXPECT_EQ(SizeText(200, 300), "200×300");
    EXPECT_EQ(SizeText(0, 0), "0×0");
}

TEST(ErrorDisplayText, AddsAFullStopUnlessTheMessageEndsInPunctuation) {
    struct TCase {
        const char* Message;
        const char* Shown;
    };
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

TEST(AlertClipboardText, CaptionMessageAndButtonsBetweenRules) {
    const std::string rule = std::string(27, '-') + "\r\n";
    EXPECT_EQ(AlertClipboardText("エラー", "画像がありません。", {"OK"}),
              rule + "エラー\r\n" + rule + "画像がありません。\r\n" + rule + "OK   \r\n" + rule);
}

} // namespace
