/*
 * Runs a table of clipboard offers through the choice of road and through the answer given when no
 * picture comes of it. In these rows a bitmap is taken only while the second flag is clear;
 * failing that, a PNG is taken if offered. The answer follows the first flag: set, it is
 * Unsupported both times; clear, it is Nothing at start-up and Alert on request.
 */
#include <gtest/gtest.h>

#include "ClipboardChoice.h"

namespace {

using TRoad = TClipboardRoad;
using TAnswer = TNoPictureAnswer;

// Every offer, and what is answered when the road taken finds no picture
// (none, or a PNG that does not decode), at start-up and on request.
TEST(ClipboardChoice, TakesACheckableBitmapThenAPngAndNeverWinesGuess) {
    struct TCase {
        const char* Name;
        TClipboardOffer Offer;
        TRoad Road;
        TAnswer AtStartUp, OnRequest;
    };
    const TCase cases[] = {
        {"nothing, or text", {}, TRoad::None, TAnswer::Nothing, TAnswer::Alert},
        {"a Windows program's bitmap",
         {true, false, false},
         TRoad::Bitmap,
         TAnswer::Unsupported,
         TAnswer::Unsupported},
        {"a bitmap before a PNG",
         {true, false, true},
         TRoad::Bitmap,
         TAnswer::Unsupported,
         TAnswer::Unsupported},
        {"a PNG alone", {false, false, true}, TRoad::Png, TAnswer::Nothing, TAnswer::Alert},
        {"an X program's image/bmp alone",
         {true, true, false},
         TRoad::None,
         TAnswer::Unsupported,
         TAnswer::Unsupported},
        {"an X program's PNG beside its image/bmp",
         {true, true, true},
         TRoad::Png,
         TAnswer::Unsupported,
         TAnswer::Unsupported},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ClipboardRoad(c.Offer), c.Road);
        // The second argument is true at start-up. The road is not passed, so the answer comes
        // from the offer alone.
        EXPECT_EQ(AnswerWithoutPicture(c.Offer, true), c.AtStartUp);
        EXPECT_EQ(AnswerWithoutPicture(c.Offer, false), c.OnRequest);
    }
}

} // namespace
