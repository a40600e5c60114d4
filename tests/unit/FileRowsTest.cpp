// A picture's rows in file order, copied whole and in pieces that start and
// end anywhere: within a row's pixels, on its last byte of pixels (whose
// unused bits are cleared) and in its padding.
#include <gtest/gtest.h>

#include <vector>

#include "TestImages.h"
#include "image/FileRows.h"

namespace {

// 11 pixels of 1 bit: 2 bytes a row, the last with 5 unused bits (set in
// memory, cleared in the file), then 2 bytes of padding.
TBitmap RowsWithUnusedBitsAndPadding(bool topDown) {
    TPixelFormat format = IndexedFormat(1, {clBlack, clWhite});
    format.TopDown = topDown;
    TBitmap image(format, 11, 3);
    for (int y = 0; y < 3; ++y) {
        image.MutableScanLine(y)[0] = static_cast<std::uint8_t>(0x10 + y);
        image.MutableScanLine(y)[1] = 0xFF;
    }
    return image;
}

TEST(FileRows, EveryPieceIsTheSameBytesAsTheWhole) {
    for (const bool topDown : {false, true}) {
        const TBitmap image = RowsWithUnusedBitsAndPadding(topDown);
        const TFileRows rows(image);
        std::vector<std::uint8_t> expected;
        for (int i = 0; i < 3; ++i) {
            const auto first = static_cast<std::uint8_t>(0x10 + (topDown ? i : 2 - i));
            expected.insert(expected.end(), {first, 0xE0, 0, 0});
        }
        ASSERT_EQ(rows.Bytes(), expected.size());
        for (std::size_t from = 0; from <= expected.size(); ++from)
            for (std::size_t count = 0; from + count <= expected.size(); ++count) {
                std::vector<std::uint8_t> piece(count, 0xAA);
                rows.Copy(from, count, piece.data());
                EXPECT_EQ(piece, std::vector<std::uint8_t>(expected.begin() + from,
                                                           expected.begin() + from + count))
                    << (topDown ? "top-down" : "bottom-up") << ", bytes " << from << " to "
                    << from + count;
            }
    }
}

} // namespace
