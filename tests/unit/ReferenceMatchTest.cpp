#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <tuple>

#include "TestImages.h"
#include "image/BlockMatch.h"
#include "image/PixelCodec.h"
#include "image/RawPixel.h"
#include "image/ReferenceMatch.h"
#include "image/VectorPath.h"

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
    const TPaintValues paint = PaintValuesFor(Format(), GetParam().Margin);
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

// One differing pixel anywhere in a margin row is found from both ends, with
// every vector path the processor runs: the row is two blocks of the path
// and an odd part of one wide, so that the place falls in a block, in a
// single vector and in the overlapping last vector.
using TFormatAndPath = std::tuple<TNamedFormat, TVectorPath>;
// Each case runs with its path chosen and a match for the first value of
// the margin colour; it is skipped where the processor lacks the path or
// every value has that colour.
class ReferenceMatchPath : public testing::TestWithParam<TFormatAndPath> {
protected:
    const TPixelFormat& format = std::get<0>(GetParam()).Format;
    const TVectorPath path = std::get<1>(GetParam());
    const TPaintValues paint = PaintValuesFor(format, std::get<0>(GetParam()).Margin);
    const int blockBytes = SearchBlockBytes(path, format, paint);
    std::optional<TVectorPathForTests> chosen;
    std::optional<TReferenceMatch> match;

    void SetUp() override {
        if (!VectorPathRuns(path)) GTEST_SKIP() << "the processor does not run this path";
        if (paint.Others.empty()) GTEST_SKIP() << "every value has the margin colour";
        chosen.emplace(path);
        match.emplace(format, TPixelCodec(format).ColorOf(paint.Reference[0]));
    }
};

TEST_P(ReferenceMatchPath, FindsASingleDifferingPixelAtEveryPlace) {
    std::mt19937 random(5);
    const int blockPixels = blockBytes * 8 / format.BitCount;
    const int width = 2 * blockPixels + blockPixels / 2 + 7;
    for (int at = 0; at < width; ++at) {
        std::vector<std::uint8_t> row(RowBytes(width, format.BitCount) + 8, 0);
        for (int x = 0; x < width; ++x)
            WriteRawPixel(row.data(), x, format.BitCount,
                          paint.Reference[random() % paint.Reference.size()]);
        WriteRawPixel(row.data(), at, format.BitCount,
                      paint.Others[random() % paint.Others.size()]);
        ASSERT_EQ(match->FirstDiffering(row.data(), 0, width), at);
        ASSERT_EQ(match->LastDiffering(row.data(), 0, width), at);
        ASSERT_EQ(match->FirstDiffering(row.data(), at + 1, width), width);
        ASSERT_EQ(match->LastDiffering(row.data(), 0, at), -1);
    }
}

// A span longer than the distance a search asks for bytes ahead is read in
// two loops, with hints and then without (or, where the search asks for
// nothing ahead, in runs of blocks to the end): a differing pixel is found from
// both ends wherever it falls against the blocks at the change, and at the
// span's ends, and in each block of the first runs of blocks tested
// together. One pixel in each byte near the change (below 8 bits, each at
// another place in its byte).
TEST_P(ReferenceMatchPath, FindsTheDifferingPixelOfASpanLongerThanItsReadAhead) {
    const int bits = format.BitCount;
    const int block = blockBytes;
    const int bytes = int(ReadAheadBytes) + 3 * block + 2 * 12 + 3 * (bits == 24);
    const int width = bytes * 8 / bits;
    std::vector<std::uint8_t> row(RowBytes(width, bits) + 8, 0);
    FillRawPixels(row.data(), 0, width, bits, paint.Reference[0]);
    // The first block that is read without a hint starts at or before this.
    const int unhinted = bytes - block - int(ReadAheadBytes);
    std::vector<int> places = {0, width / 2, width - 1};
    // In each block of the first runs of blocks that are tested together.
    for (int b = 0; b < 8; ++b) places.push_back((b * block + block / 2) * 8 / bits);
    for (int byte = unhinted - 2 * block; byte < unhinted + block; ++byte) {
        const int bytePixels = std::max(1, 8 / bits);
        places.push_back(byte * 8 / bits + byte % bytePixels);
    }
    for (const bool readAhead : {true, false}) {
        const TVectorPathForTests chosenHere(path, readAhead);
        const TReferenceMatch matchHere(format, TPixelCodec(format).ColorOf(paint.Reference[0]));
        for (const int at : places) {
            WriteRawPixel(row.data(), at, bits, paint.Others[0]);
            ASSERT_EQ(matchHere.FirstDiffering(row.data(), 0, width), at) << readAhead;
            ASSERT_EQ(matchHere.LastDiffering(row.data(), 0, width), at) << readAhead;
            WriteRawPixel(row.data(), at, bits, paint.Reference[0]);
        }
    }
}

// A span of two groups of ReadStreams stretches StreamsApart long, and
// more, read in several streams where nothing is asked ahead: the first
// differing pixel is found, searched as one row and as rows that follow each
// other without padding, wherever it falls against the stretches (whose
// first one starts up to a vector into the span), and where a later pixel of
// an earlier stream differs too, or an earlier one of a later stream. Places
// are given in bytes.
TEST_P(ReferenceMatchPath, FindsTheFirstDifferingPixelOfASpanReadInStreams) {
    const int bits = format.BitCount;
    const int apart = int(StreamsApart), streams = int(ReadStreams);
    const int bytes = 2 * streams * apart + 3 * blockBytes + 48;
    const int width = bytes * 8 / bits;
    constexpr int rowBytes = 1200; // of whole pixels and a multiple of 12
    std::vector<std::vector<int>> cases = {
        {0},
        {5},
        {apart / 2},
        {bytes - 1},
        {apart - 8, apart + 40},
        {apart / 2, apart + 40},
        {apart + 40, 2 * apart - 8},
        {(streams - 1) * apart + 40, apart / 2 + 1024},
        {(streams + 1) * apart - 8, (streams + 1) * apart + 40},
        {2 * streams * apart + 40, 2 * streams * apart - 8},
    };
    for (int s = 1; s <= 2 * streams; ++s) {
        cases.push_back({s * apart - 8});
        cases.push_back({s * apart + 40});
        cases.push_back({s * apart - apart / 2});
    }
    const TVectorPathForTests chosenHere(path, false);
    const TReferenceMatch matchHere(format, TPixelCodec(format).ColorOf(paint.Reference[0]));
    std::vector<std::uint8_t> row(RowBytes(width, bits) + 8, 0);
    for (const std::vector<int>& places : cases) {
        FillRawPixels(row.data(), 0, width, bits, paint.Reference[0]);
        for (const int at : places) WriteRawPixel(row.data(), at * 8 / bits, bits, paint.Others[0]);
        const int first = *std::min_element(places.begin(), places.end());
        ASSERT_EQ(matchHere.FirstDiffering(row.data(), 0, width), first * 8 / bits) << first;
        ASSERT_EQ(matchHere.FirstRowDiffering(row.data(), rowBytes, bytes / rowBytes,
                                              rowBytes * 8 / bits),
                  first < bytes / rowBytes * rowBytes ? first / rowBytes : bytes / rowBytes)
            << first;
    }
}

// Which search a reference value takes: three phases only for 24-bit pixels
// whose bytes are not alike (with the bits that count), one wherever the
// pattern repeats every 4 bytes.
TEST(PatternPhases, ThreeOnlyForTwentyFourBitPixelsWhoseBytesDiffer) {
    struct TCase {
        int Bits;
        std::uint32_t Raw, Significant;
        int Phases;
    };
    const TCase cases[] = {
        {24, 0xFFFFFF, 0xFFFFFF, 1},
        {24, 0x000000, 0xFFFFFF, 1},
        {24, 0x808080, 0xFFFFFF, 1},
        {24, 0xE4F4FA, 0xFFFFFF, 3},
        {24, 0xFFFFFE, 0xFFFFFF, 3},
        {24, 0xFFFEFF, 0xFFFFFF, 3},
        {24, 0xFEFFFF, 0xFFFFFF, 3},
        {24, 0x80FF80, 0xFF00FF, 3},
        {32, 0x00E4F4FA, 0x00FFFFFF, 1},
        {16, 0x7C1F, 0x7FFF, 1},
        {8, 0x12, 0xFF, 1},
        {4, 0x5, 0xF, 1},
        {1, 1, 1, 1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PatternPhases(c.Bits, c.Raw, c.Significant), c.Phases)
            << c.Bits << " bits, " << std::hex << c.Raw << " of " << c.Significant;
}

TEST(ReferenceMatchColour, AColourNoValueHoldsMatchesNothing) {
    const TReferenceMatch match(DisplayPixelFormat(), clInvalid);
    std::vector<std::uint8_t> row(400, 0xFF);
    EXPECT_EQ(match.FirstDiffering(row.data(), 0, 100), 0);
    EXPECT_EQ(match.LastDiffering(row.data(), 0, 100), 99);
}

INSTANTIATE_TEST_SUITE_P(FormatsAndPaths, ReferenceMatchPath,
                         testing::Combine(testing::ValuesIn(EveryPixelFormat()),
                                          testing::Values(TVectorPath::Scalar, TVectorPath::Sse2,
                                                          TVectorPath::Avx2)),
                         [](const testing::TestParamInfo<TFormatAndPath>& p) {
                             return std::get<0>(p.param).Name + "_" +
                                    VectorPathName(std::get<1>(p.param));
                         });

INSTANTIATE_TEST_SUITE_P(Formats, ReferenceMatch, testing::ValuesIn(EveryPixelFormat()),
                         [](const testing::TestParamInfo<TNamedFormat>& p) {
                             return p.param.Name;
                         });

} // namespace
