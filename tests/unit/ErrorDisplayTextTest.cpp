#include <gtest/gtest.h>

#include "base/ErrorDisplayText.h"

namespace {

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

} // namespace
