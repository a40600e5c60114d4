// A clipboard whose picture another program placed as a device-independent
// bitmap (CF_DIB, CF_DIBV5): the system makes the bitmap the program takes
// (CF_BITMAP) from that block, reading as far as its header says.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "Main.h"
#include "TestFiles.h"
#include "TestImages.h"
#include "TestPicture.h"
#include "WindowTesting.h"
#include "image/ByteOrder.h"
#include "platform/Application.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

TPixelFormat Direct(int bitCount, TColorMasks masks = {}) {
    TPixelFormat format;
    format.BitCount = bitCount;
    if (masks.Red) {
        format.Compression = TCompression::BitFields;
        format.Masks = masks;
    }
    return format;
}

// A white picture with a black block of 4 x 3 at (2, 1).
TBitmap Framed(const TPixelFormat& format, int width = 9, int height = 7) {
    return TTestPicture(width, height, format).Rect({2, 1, 4, 3}, clBlack);
}

// The bitmap file's bytes after its file header: the packed DIB.
TBytes PackedDib(const TBitmap& image) {
    const TBytes file = BitmapBytes(image);
    return TBytes(file.begin() + 14, file.end());
}

// The same picture behind a version 5 header, its masks inside the header.
TBytes AsVersion5(const TBytes& dib) {
    const bool bitFields = Le32(&dib[16]) == BI_BITFIELDS;
    TBytes v5(dib.begin(), dib.begin() + 40);
    v5[0] = 124;
    v5.resize(124);
    if (bitFields) std::memcpy(&v5[40], &dib[40], 12);
    std::memcpy(&v5[56], "BGRs", 4); // LCS_sRGB
    v5.insert(v5.end(), dib.begin() + 40 + (bitFields ? 12 : 0), dib.end());
    return v5;
}

void PutInt32(TBytes& bytes, std::size_t at, std::int32_t value) {
    std::memcpy(&bytes[at], &value, 4);
}

class DibClipboard : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        ShowNewWindow();
    }
    void ShowTheBefore() {
        Window->TrimMargins(TTestPicture(3, 2).Dot(0, 0, RgbColor(9, 9, 9)));
        Window->StatusBar().SetText(0, "before");
    }
    bool KeptTheBefore() {
        return Window->ShowImage().Width() == 3 && Window->ShowImage().Height() == 2 &&
               Window->StatusBar().Text(0) == "before" && Window->StatusBar().Text(1) == "2×3";
    }
};

// What programs place: every depth, rows either way, bit-fields, a version 5
// header, a screenshot's size. Each is taken and shows its black block.
TEST_F(DibClipboard, WhatProgramsPlaceIsTaken) {
    struct TCase {
        std::string Name;
        UINT Format;
        TBytes Dib;
        int Width = 4, Height = 3;
    };
    const std::pair<const char*, TPixelFormat> formats[] = {
        {"1 bit", IndexedFormat(1, {clWhite, clBlack})},
        {"4 bits", IndexedFormat(4, {clWhite, RgbColor(255, 0, 0), clBlack})},
        {"8 bits", IndexedFormat(8, {RgbColor(1, 2, 3), clWhite, clBlack})},
        {"16 bits", Direct(16)},
        {"16 bits of 5-6-5 fields", Direct(16, {0xF800, 0x07E0, 0x001F})},
        {"24 bits", Direct(24)},
        {"32 bits", Direct(32)},
        {"32 bits of 8-bit fields", Direct(32, {0xFF0000, 0xFF00, 0xFF})},
    };
    std::vector<TCase> cases;
    for (const auto& [name, format] : formats) {
        TPixelFormat topDown = format;
        topDown.TopDown = true;
        cases.push_back({name, CF_DIB, PackedDib(Framed(format))});
        cases.push_back({std::string(name) + ", top-down", CF_DIB, PackedDib(Framed(topDown))});
        cases.push_back(
            {std::string(name) + ", version 5", CF_DIBV5, AsVersion5(PackedDib(Framed(topDown)))});
    }
    TBytes screenshot =
        PackedDib(TTestPicture(1280, 1024, Direct(32)).Rect({100, 50, 700, 600}, clBlack));
    cases.push_back({"a screenshot", CF_DIB, screenshot, 700, 600});
    cases.push_back({"a screenshot, version 5", CF_DIBV5, AsVersion5(screenshot), 700, 600});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        PutOnClipboard({{c.Format, c.Dib}});
        ShowTheBefore();
        EXPECT_EQ(ErrorOf([&] { Window->RecheckClipboardClick(); }), "no error");
        EXPECT_EQ(Window->ShowImage().Width(), c.Width);
        EXPECT_EQ(Window->ShowImage().Height(), c.Height);
        EXPECT_EQ(Window->ShowImage().Picture().Pixel(0, 0), clBlack);
        EXPECT_EQ(Window->ShowImage().Picture().Pixel(c.Width - 1, c.Height - 1), clBlack);
    }
}

// A block that holds less than its header claims, or a header no bitmap
// has: with V the error, at start-up the same error before the window opens
// (empty), and never a picture made of what lies past the block.
TEST_F(DibClipboard, ADibThatClaimsMoreThanItsBlockHoldsIsUnsupported) {
    const TBytes good = PackedDib(Framed(Direct(24), 60, 40));
    TBytes headerAlone(good.begin(), good.begin() + 40);
    TBytes tallerThanItsRows = good;
    PutInt32(tallerThanItsRows, 8, 400);
    TBytes shortOfARow(good.begin(), good.end() - 180);
    const TBytes eightBit = PackedDib(Framed(IndexedFormat(8, {clWhite, clBlack})));
    TBytes withoutItsTable(eightBit.begin(), eightBit.begin() + 40);
    withoutItsTable.insert(withoutItsTable.end(), eightBit.end() - 12 * 7, eightBit.end());
    TBytes wrapping = eightBit; // 65,536 x 65,537: the size wraps in 32 bits
    PutInt32(wrapping, 4, 65536);
    PutInt32(wrapping, 8, 65537);
    const TBytes goodV5 = AsVersion5(good);
    TBytes twoPlanes = good;
    twoPlanes[12] = 2;
    const std::pair<const char*, std::pair<UINT, TBytes>> cases[] = {
        {"60 x 40 of 24 bits, no pixels", {CF_DIB, headerAlone}},
        {"60 x 400 with 40 rows", {CF_DIB, tallerThanItsRows}},
        {"a row short", {CF_DIB, shortOfARow}},
        {"8 bits without the table", {CF_DIB, withoutItsTable}},
        {"a size that wraps", {CF_DIB, wrapping}},
        {"two planes", {CF_DIB, twoPlanes}},
        {"version 5, a row short", {CF_DIBV5, TBytes(goodV5.begin(), goodV5.end() - 180)}},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        PutOnClipboard({{data.first, data.second}});
        ShowTheBefore();
        EXPECT_EQ(ErrorOf([&] { Window->RecheckClipboardClick(); }),
                  "未対応のクリップボード データです");
        EXPECT_TRUE(KeptTheBefore());
        EXPECT_TRUE(Answers());
    }
    // At start-up the error display says it while the window is not yet
    // shown, and then the window opens empty.
    CloseWindow();
    PutOnClipboard({{CF_DIB, headerAlone}});
    Window = std::make_unique<TOrvanePreviewWindow>();
    bool windowShownWithTheBox = true;
    const auto boxes = WatchBoxes(
        [&] {
            Window->StartUp(L"orvane");
            Application.ProcessMessages();
        },
        [&](HWND box) {
            windowShownWithTheBox = IsWindowVisible(Window->Handle()) != FALSE;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "未対応のクリップボード データです.");
    EXPECT_FALSE(windowShownWithTheBox);
    EXPECT_TRUE(IsWindowVisible(Window->Handle()));
    EXPECT_FALSE(Window->ShowImage().HasPicture());
    EXPECT_TRUE(Answers());
}

} // namespace
