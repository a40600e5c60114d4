#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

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

// The locale of the process until the end of the scope.
class TLocaleKept {
public:
    TLocaleKept() : FSaved(std::setlocale(LC_ALL, nullptr)) {}
    ~TLocaleKept() { std::setlocale(LC_ALL, FSaved.c_str()); }
    TLocaleKept(const TLocaleKept&) = delete;
    TLocaleKept& operator=(const TLocaleKept&) = delete;

private:
    std::string FSaved;
};

TEST(ElapsedText, UsesAPointWhateverTheLocale) {
    const TLocaleKept kept;
    // scripts/setup generates de_DE.UTF-8; Windows has German by its own name.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "German_Germany.1252"))
        GTEST_SKIP() << "no German locale here: run scripts/setup";
    char commaProbe[8];
    std::snprintf(commaProbe, sizeof commaProbe, "%.1f", 1.5);
    ASSERT_STREQ(commaProbe, "1,5") << "the locale writes a decimal comma";
    EXPECT_EQ(ElapsedText(0, 1500), "1.5秒かかりました");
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

// As a Windows message box copies itself: caption, message and the buttons,
// each followed by three spaces, between rules of 27 dashes.
TEST(AlertClipboardText, CaptionMessageAndButtonsBetweenRules) {
    EXPECT_EQ(AlertClipboardText("エラー", "画像がありません。", {"OK"}),
              "---------------------------\r\n"
              "エラー\r\n"
              "---------------------------\r\n"
              "画像がありません。\r\n"
              "---------------------------\r\n"
              "OK   \r\n"
              "---------------------------\r\n");
    EXPECT_EQ(AlertClipboardText("確認", "", {"はい", "いいえ"}),
              "---------------------------\r\n"
              "確認\r\n"
              "---------------------------\r\n"
              "\r\n"
              "---------------------------\r\n"
              "はい   いいえ   \r\n"
              "---------------------------\r\n");
}

} // namespace
