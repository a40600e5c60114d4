// A clipboard that offers a PNG (the registered format "PNG") and no bitmap:
// what a screenshot on a Linux desktop gives under Wine, and what some
// Windows programs offer beside their own formats.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "Main.h"
#include "TestImages.h"
#include "TestPicture.h"
#include "TestPng.h"
#include "WindowTesting.h"
#include "base/Errors.h"
#include "platform/Application.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

const UINT png = RegisterClipboardFormatW(L"PNG");

struct TRgba {
    std::uint8_t Red, Green, Blue, Alpha;
};

// A PNG of margin pixels with a 20 x 10 block at (7, 4) inside, whose
// top-left pixel is corner and the rest inner.
TBytes FramedPng(int channels, TRgba margin, TRgba corner, TRgba inner) {
    const int width = 40, height = 30;
    TBytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= 7 && x < 27 && y >= 4 && y < 14;
            const TRgba p = !inside ? margin : x == 7 && y == 4 ? corner : inner;
            pixels.insert(pixels.end(), {p.Red, p.Green, p.Blue});
            if (channels == 4) pixels.push_back(p.Alpha);
        }
    return PngFile(width, height, channels, pixels);
}

class PngClipboard : public TWindowTest {
protected:
    // The boxes that come up while the window starts as the program starts it.
    std::vector<TSeenBox> Start() {
        return WatchBoxes([&] { ShowCreatedWindow(); },
                          [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); });
    }
    // The texts of the boxes that V brings up.
    std::vector<std::string> BoxesOfV() {
        std::vector<std::string> texts;
        for (const TSeenBox& box : WatchBoxes([&] { Window->RecheckClipboardClick(); },
                                              [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); }))
            texts.push_back(box.Text);
        return texts;
    }
};

const std::vector<std::string> noBitmap{"クリップボードにビットマップがありません。"};

const std::regex elapsed("[0-9]+(\\.[0-9]+)?秒かかりました");

// Opaque and transparent, at start-up and with V: trimmed as a bitmap is,
// each pixel as it shows over white, 32 bits per pixel as a clipboard bitmap.
TEST_F(PngClipboard, APngAloneIsShownTrimmedAtStartUpAndWithV) {
    const TRgba white{255, 255, 255, 255}, clear{0, 0, 0, 0}, red{255, 0, 0, 255};
    struct TCase {
        const char* Name;
        TBytes File;
        ColorValue Corner, Inner;
    };
    const TCase cases[] = {
        {"opaque", FramedPng(3, white, red, {0, 0, 0, 255}), RgbColor(255, 0, 0), clBlack},
        {"opaque with alpha", FramedPng(4, white, red, {10, 20, 30, 255}), RgbColor(255, 0, 0),
         RgbColor(10, 20, 30)},
        // Transparent margins show white, so they are trimmed away.
        {"transparent", FramedPng(4, clear, {0, 0, 255, 128}, {0, 0, 0, 255}),
         RgbColor(127, 127, 255), clBlack},
        {"a quarter of black", FramedPng(4, clear, red, {0, 0, 0, 64}), RgbColor(255, 0, 0),
         RgbColor(191, 191, 191)},
    };
    for (const bool atStart : {true, false}) {
        if (!atStart) { // one window for every V
            PutTextOnClipboard(L"ただの文字");
            EXPECT_TRUE(Start().empty());
        }
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (atStart ? " at start-up" : " with V"));
            PutOnClipboard({{png, c.File}});
            if (atStart)
                EXPECT_TRUE(Start().empty());
            else
                Window->RecheckClipboardClick();
            ASSERT_TRUE(Window->ShowImage().HasPicture());
            const TBitmap& shown = Window->ShowImage().Picture();
            EXPECT_EQ(Window->ShowImage().Width(), 20);
            EXPECT_EQ(Window->ShowImage().Height(), 10);
            EXPECT_EQ(shown.Format().BitCount, 32);
            EXPECT_EQ(shown.Pixel(0, 0), c.Corner);
            EXPECT_EQ(shown.Pixel(19, 9), c.Inner);
            EXPECT_EQ(Panel(1), "10×20");
            EXPECT_TRUE(std::regex_match(Panel(0), elapsed)) << Panel(0);
            if (atStart) Window.reset();
        }
    }
}

TEST_F(PngClipboard, ABitmapComesBeforeAPng) {
    const TBitmap bitmap = TTestPicture(6, 5).Dot(0, 0, RgbColor(1, 2, 3)); // nothing to trim
    PutOnClipboard({{png, FramedPng(3, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 0, 0, 255})}},
                   DibSectionOf(bitmap));
    Start();
    EXPECT_EQ(Window->ShowImage().Width(), 6);
    EXPECT_EQ(Window->ShowImage().Picture().Pixel(0, 0), RgbColor(1, 2, 3));
}

// Data under the name "PNG" that is no PNG the system decodes, with no bitmap
// beside it: nothing at start-up, as with text; with V the alert of a
// clipboard without a bitmap, and the picture shown stays.
TEST_F(PngClipboard, APngThatCannotBeDecodedIsSilentAtStartUpAndAnErrorWithV) {
    const TBytes good = FramedPng(3, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 0, 0, 255});
    TBytes badCrc = good;
    badCrc[good.size() - 20] ^= 0xFF; // in the pixels, so their checksum fails
    TBytes unknownType = good;
    unknownType[25] = 5; // IHDR's colour type: no such type
    const std::pair<const char*, TBytes> cases[] = {
        {"cut off in its pixels", TBytes(good.begin(), good.begin() + 70)},
        {"only the signature", TBytes(good.begin(), good.begin() + 8)},
        {"a damaged pixel chunk", badCrc},
        {"an unknown colour type", unknownType},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}},
        {"a JPEG's start", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        PutOnClipboard({{png, file}});
        EXPECT_TRUE(Start().empty()) << "a box at start-up";
        EXPECT_FALSE(Window->ShowImage().HasPicture());
        EXPECT_EQ(Panel(0), "");

        Window->TrimMargins(TTestPicture(3, 2).Dot(0, 0, RgbColor(9, 9, 9)));
        const std::string before0 = Panel(0), before1 = Panel(1);
        EXPECT_EQ(BoxesOfV(), noBitmap);
        EXPECT_EQ(Window->ShowImage().Width(), 3);
        EXPECT_EQ(Panel(0), before0);
        EXPECT_EQ(Panel(1), before1);
        Window.reset();
    }
}

// A 12 x 8 palette picture of white margins around a 6 x 4 block at (3, 2):
// its corner index 1, the rest index 2, and at (5, 3) the index given.
TBytes FramedPalettePng(std::uint8_t depth, const TBytes& opacity, std::uint8_t inner) {
    const int width = 12, height = 8;
    TBytes indices;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= 3 && x < 9 && y >= 2 && y < 6;
            indices.push_back(!inside ? 0 : x == 3 && y == 2 ? 1 : x == 5 && y == 3 ? inner : 2);
        }
    const TBytes palette{255, 255, 255, 255, 0, 0, 0, 0, 255, 10, 20, 30};
    return PalettePngFile(width, height, depth, palette, opacity, indices);
}

// Palette pictures are taken with their palette's colours, at every depth
// that holds their indices, with opacity in the palette too; one whose
// pixels point past its palette (the PNG standard makes that an error) is
// a PNG that cannot be used, and never shows colours from past the palette.
TEST_F(PngClipboard, APalettePictureIsTakenUnlessAPixelPointsPastItsPalette) {
    struct TCase {
        const char* Name;
        TBytes File;
        bool Taken;
    };
    const TCase cases[] = {
        {"8 bits", FramedPalettePng(8, {}, 3), true},
        {"4 bits, opaque entries in tRNS", FramedPalettePng(4, {255, 255, 255}, 3), true},
        {"2 bits", FramedPalettePng(2, {}, 3), true},
        {"8 bits, index 19 of 4", FramedPalettePng(8, {}, 19), false},
        {"4 bits, index 4 of 4", FramedPalettePng(4, {}, 4), false},
        {"8 bits, index 255 of 4, with tRNS", FramedPalettePng(8, {255}, 255), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PutOnClipboard({{png, c.File}});
        EXPECT_TRUE(Start().empty());
        EXPECT_EQ(Window->ShowImage().HasPicture(), c.Taken);
        if (c.Taken) {
            const TBitmap& shown = Window->ShowImage().Picture();
            EXPECT_EQ(Panel(1), "4×6");
            EXPECT_EQ(shown.Pixel(0, 0), RgbColor(255, 0, 0));
            EXPECT_EQ(shown.Pixel(1, 0), RgbColor(0, 0, 255));
            EXPECT_EQ(shown.Pixel(2, 1), RgbColor(10, 20, 30));
        } else {
            Window->TrimMargins(TTestPicture(3, 2).Dot(0, 0, RgbColor(9, 9, 9)));
            EXPECT_EQ(BoxesOfV(), noBitmap);
            EXPECT_EQ(Window->ShowImage().Width(), 3);
        }
        Window.reset();
    }
}

// Rows of the byte 0x41 after their filter bytes: what a decoder that
// believed the header would write past a buffer too small for them.
TBytes RowsOf41(std::size_t rowBytes, int rows) {
    TBytes raw;
    for (int y = 0; y < rows; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rowBytes, 0x41);
    }
    return raw;
}

// Headers that claim a picture the program would refuse anyway: one whose
// size wraps in 32 bits (the decoder's buffer then is a few bytes, its rows
// are not), and bombs that no 32-bit process holds beside the decoder's
// copy. None reaches the decoder: silent at start-up, the alert with V; the
// window is up and answers, and the picture shown stays.
TEST_F(PngClipboard, APngThatClaimsAPictureTheProgramRefusesNeverReachesTheDecoder) {
    const std::pair<const char*, TBytes> cases[] = {
        {"65,536 x 65,537 grey", PngFileClaiming(65536, 65537, 8, 0, RowsOf41(65536, 2))},
        {"16,384 x 65,537 colour and alpha",
         PngFileClaiming(16384, 65537, 8, 6, RowsOf41(65536, 2))},
        {"100,000 x 100,000 grey", PngFileClaiming(100000, 100000, 8, 0, RowsOf41(100000, 1))},
        {"30,000 x 30,000 colour and alpha", PngFileClaiming(30000, 30000, 8, 6, RowsOf41(0, 0))},
        {"65,535 x 65,535 colour", PngFileClaiming(65535, 65535, 8, 2, RowsOf41(0, 0))},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        PutOnClipboard({{png, file}});
        EXPECT_TRUE(Start().empty()) << "a box at start-up";
        EXPECT_TRUE(IsWindowVisible(Window->Handle()));
        EXPECT_TRUE(Answers());
        EXPECT_FALSE(Window->ShowImage().HasPicture());

        Window->TrimMargins(TTestPicture(3, 2).Dot(0, 0, RgbColor(9, 9, 9)));
        const std::string before0 = Panel(0);
        EXPECT_EQ(BoxesOfV(), noBitmap);
        EXPECT_EQ(Window->ShowImage().Width(), 3);
        EXPECT_EQ(Panel(0), before0);
        EXPECT_TRUE(Answers());
        Window.reset();
    }
}

} // namespace
