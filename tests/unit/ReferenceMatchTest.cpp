#include <gtest/gtest.h>

#include <random>

#include "TestImages.h"
#include "image/PixelCodec.h"
#include "image/RawPixel.h"
#include "image/ReferenceMatch.h"

namespace {

class ReferenceMatch : public testing::TestWithParam<TNamedFormat> {
protected:
    const TPixelFormat& Format() const { return GetParam().Format; }
    std::vector<std::uint8_t> Row(int width, std::uint32_t value) const {
        std::vector<std::uint8_t> row(RowBytes(width, Format().BitCount) + 8, 0);
        FillRawPixels(row.data(), 0, width, Format().BitCount, value);
        return row;
    }
};

// Long uniform rows go through the block comparisons: a value of another
// colour must never pass for the reference, a value of the same colour must.
TEST_P(ReferenceMatch, UniformRowsOfEveryValue) {
    const TPixelCodec codec(Format());
    const TPaintValues paint = PaintValuesFor(Format());
    const ColorValue reference = codec.ColorOf(paint.Reference[0]);
    const TReferenceMatch match(Format(), reference);
    std::vector<std::uint32_t> values = paint.Reference;
    values.insert(values.end(), paint.Others.begin(), paint.Others.end());
    for (const std::uint32_t value : values) {
        const bool same = codec.ColorOf(value) == reference;
        const auto row = Row(300, value);
        for (const auto& [from, to] : {std::pair{0, 300}, {3, 299}, {77, 211}, {5, 5}}) {
            const bool none = same || from == to;
            ASSERT_EQ(match.FirstDiffering(row.data(), from, to), none ? to : from) << value;
            ASSERT_EQ(match.LastDiffering(row.data(), from, to), none ? from - 1 : to - 1) << value;
        }
    }
}

// One differing pixel anywhere in a margin row is found from both ends.
TEST_P(ReferenceMatch, FindsASingleDifferingPixelAtEveryPlace) {
    const TPaintValues paint = PaintValuesFor(Format());
    if (paint.Others.empty()) GTEST_SKIP() << "every value has the margin colour";
    const TReferenceMatch match(Format(), TPixelCodec(Format()).ColorOf(paint.Reference[0]));
    std::mt19937 random(5);
    const int width = 150;
    for (int at = 0; at < width; ++at) {
        auto row = Row(width, paint.Reference[0]);
        for (int x = 0; x < width; ++x)
            WriteRawPixel(row.data(), x, Format().BitCount,
                          paint.Reference[random() % paint.Reference.size()]);
        WriteRawPixel(row.data(), at, Format().BitCount,
                      paint.Others[random() % paint.Others.size()]);
        ASSERT_EQ(match.FirstDiffering(row.data(), 0, width), at);
        ASSERT_EQ(match.LastDiffering(row.data(), 0, width), at);
        ASSERT_EQ(match.FirstDiffering(row.data(), at + 1, width), width);
        ASSERT_EQ(match.LastDiffering(row.data(), 0, at), -1);
    }
}

TEST(ReferenceMatchColour, AColourNoValueHoldsMatchesNothing) {
    const TReferenceMatch match(DisplayPixelFormat(), clInvalid);
    std::vector<std::uint8_t> row(400, 0xFF);
    EXPECT_EQ(match.FirstDiffering(row.data(), 0, 100), 0);
    EXPECT_EQ(match.LastDiffering(row.data(), 0, 100), 99);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReferenceMatch, testing::ValuesIn(EveryPixelFormat()),
                         [](const testing::TestParamInfo<TNamedFormat>& p) {
                             return p.param.Name;
                         });

} // namespace
