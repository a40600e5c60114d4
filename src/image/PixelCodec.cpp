/*
 * Converts between stored pixel values and 8-bit-per-channel colours, by one of two routes that
 * the constructor fixes. Up to 8 bits per pixel it fills FTable, and a non-empty FTable is what
 * sends ColorOf and RawOf to the table later on. Otherwise each mask becomes a shift and a length,
 * from which Widen and Narrow move one channel at a time. Both conversions only read what the
 * constructor left behind.
 */
#include "image/PixelCodec.h"

#include <algorithm>
#include <limits>

namespace {

// The top bits of a byte that a channel of the given length fills.
std::uint32_t TopBitsOfByte(int length) {
    const int kept = std::min(length, 8);
    return (0xFFu << (8 - kept)) & 0xFFu;
}

std::uint32_t SquaredDistance(ColorValue a, ColorValue b) {
    const auto d = [](int x, int y) { return static_cast<std::uint32_t>((x - y) * (x - y)); };
    return d(RedOf(a), RedOf(b)) + d(GreenOf(a), GreenOf(b)) + d(BlueOf(a), BlueOf(b));
}

} // namespace

TPixelCodec::TPixelCodec(const TPixelFormat& format) {
    if (format.Indexed()) {
        // The table covers each value the bit count can hold, while FTableSize counts only the
        // entries given. With 4 bits and 10 colours, value 12 reads as black, yet NearestEntry
        // can't choose it.
        const std::size_t entries = std::size_t{1} << format.BitCount;
        FTable.assign(entries, clBlack);
        FTableSize = static_cast<std::uint32_t>(std::min(entries, format.ColorTable.size()));
        for (std::size_t i = 0; i < FTableSize; ++i) {
            const TRgbQuad& q = format.ColorTable[i];
            FTable[i] = RgbColor(q.Red, q.Green, q.Blue);
        }
        return;
    }
    const TColorMasks masks = format.EffectiveMasks();
    FRed = ChannelOf(masks.Red);
    FGreen = ChannelOf(masks.Green);
    FBlue = ChannelOf(masks.Blue);
    for (const TChannel c : {FRed, FGreen, FBlue}) {
        if (c.Length == 0) continue;
        const int kept = std::min(c.Length, 8);
        // Only a channel's top 8 bits reach the colour: 10 bits at shift 20 give 0xFF << 22,
        // leaving out the lowest two.
        FSignificant |= ((1u << kept) - 1) << (c.Shift + c.Length - kept);
    }
}

// Like GDI: the channel is the run of set bits from the mask's lowest one.
TPixelCodec::TChannel TPixelCodec::ChannelOf(std::uint32_t mask) {
    TChannel c;
    if (mask == 0) return c;
    while ((mask & 1) == 0) mask >>= 1, ++c.Shift;
    while ((mask & 1) == 1) mask >>= 1, ++c.Length;
    return c;
}

std::uint32_t TPixelCodec::Widen(std::uint32_t raw, TChannel channel) {
    if (channel.Length == 0) return 0;
    // Brings the channel's top bit to bit 7; a negative shift means moving left. Red of 5-5-5 has
    // shift 10 - 3 = 7, so 0x7C00 becomes 0xF8, and repeating the top bits gives 0xFF.
    const int shift = channel.Shift - (8 - channel.Length);
    std::uint32_t field = shift < 0 ? raw << -shift : raw >> shift;
    field &= TopBitsOfByte(channel.Length);
    // Fields of 8 bits or more have nothing to repeat.
    return channel.Length >= 8 ? field : field | field >> channel.Length;
}

std::uint32_t TPixelCodec::Narrow(std::uint32_t value, TChannel channel) {
    if (channel.Length == 0) return 0;
    const int shift = channel.Shift - (8 - channel.Length);
    // Low bits are cut off, not rounded: 0x87 in a 5-bit channel keeps 0x80.
    const std::uint32_t field = value & TopBitsOfByte(channel.Length);
    return shift < 0 ? field >> -shift : field << shift;
}

ColorValue TPixelCodec::ColorOf(std::uint32_t raw) const {
    if (!FTable.empty()) return raw < FTable.size() ? FTable[raw] : clBlack;
    return RgbColor(static_cast<std::uint8_t>(Widen(raw, FRed)),
                    static_cast<std::uint8_t>(Widen(raw, FGreen)),
                    static_cast<std::uint8_t>(Widen(raw, FBlue)));
}

std::uint32_t TPixelCodec::RawOf(ColorValue color) const {
    if (!FTable.empty()) return NearestEntry(color);
    return Narrow(RedOf(color), FRed) | Narrow(GreenOf(color), FGreen) |
           Narrow(BlueOf(color), FBlue);
}

// Among the entries the table really has; ties go to the lowest index.
std::uint32_t TPixelCodec::NearestEntry(ColorValue color) const {
    std::uint32_t best = 0;
    std::uint32_t bestDistance = std::numeric_limits<std::uint32_t>::max();
    for (std::uint32_t i = 0; i < FTableSize; ++i) {
        const std::uint32_t distance = SquaredDistance(FTable[i], color);
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}
