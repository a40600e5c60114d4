#include "image/RleDecoder.h"

#include <algorithm>

#include "image/RawPixel.h"

namespace {

class TRlePainter {
public:
    TRlePainter(TBitmap& image, const std::vector<std::uint32_t>& rawOfIndex)
        : FImage(image), FRawOfIndex(rawOfIndex), FBits(image.Format().BitCount) {}

    bool Done() const { return FY >= FImage.Height(); }
    // count pixels, pixel k of value indexOf(k); those past the row's end are
    // cut off, so a run costs no more than the room left in the row.
    template <class TIndexOf> void Put(int count, TIndexOf indexOf) {
        const int inside = Done() ? 0 : std::min(count, FImage.Width() - FX);
        if (inside > 0) {
            std::uint8_t* row = FImage.MutableScanLine(FImage.Height() - 1 - FY);
            for (int k = 0; k < inside; ++k) WriteRawPixel(row, FX + k, FBits, RawOf(indexOf(k)));
        }
        FX += std::min(count, FImage.Width() - FX);
    }
    void EndOfLine() {
        FX = 0;
        ++FY;
    }
    void Move(int dx, int dy) {
        FX = std::min(FX + dx, FImage.Width());
        FY += dy;
    }

private:
    std::uint32_t RawOf(std::uint32_t index) const {
        return index < FRawOfIndex.size() ? FRawOfIndex[index] : 0;
    }

    TBitmap& FImage;
    const std::vector<std::uint32_t>& FRawOfIndex;
    int FBits;
    int FX = 0, FY = 0;
};

// Pixel k of a run of pixel values packed as the coding packs them.
std::uint32_t PackedIndex(const std::uint8_t* values, int k, bool fourBits) {
    if (!fourBits) return values[k];
    const std::uint8_t byte = values[k / 2];
    return k % 2 == 0 ? byte >> 4 : byte & 0xF;
}

} // namespace

void DecodeRle(std::span<const std::uint8_t> data, int bitCount,
               const std::vector<std::uint32_t>& rawOfIndex, TBitmap& image) {
    const bool fourBits = bitCount == 4;
    TRlePainter painter(image, rawOfIndex);
    std::size_t i = 0;
    while (i + 1 < data.size() && !painter.Done()) {
        const std::uint8_t count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) { // a run of one value, or of two alternating nibbles
            const std::uint8_t pair[1] = {value};
            painter.Put(count,
                        [&](int k) { return fourBits ? PackedIndex(pair, k % 2, true) : value; });
            continue;
        }
        switch (value) {
        case 0:
            painter.EndOfLine();
            break;
        case 1:
            return;
        case 2:
            if (i + 1 >= data.size()) return;
            painter.Move(data[i], data[i + 1]);
            i += 2;
            break;
        default: { // value pixels given one by one, padded to a 16-bit boundary
            const std::size_t bytes = fourBits ? (value + 1u) / 2 : value;
            const int available = static_cast<int>(
                std::min<std::size_t>(value, (data.size() - i) * (fourBits ? 2 : 1)));
            painter.Put(available,
                        [&](int k) { return PackedIndex(data.data() + i, k, fourBits); });
            i += bytes + (bytes & 1);
        }
        }
    }
}
