#include <gtest/gtest.h>

#include "support/AlertText.h"

namespace {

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
