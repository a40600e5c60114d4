#include "image/PixelCodec.h"

#include <algorithm>
#include <cstring>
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
    const int shift = channel.Shift - (8 - channel.Length);
    std::uint32_t field = shift < 0 ? raw << -shift : raw >> shift;
    field &= TopBitsOfByte(channel.Length);
    return field | field >> channel.Length;
}

std::uint32_t TPixelCodec::Narrow(std::uint32_t value, TChannel channel) {
    if (channel.Length == 0) return 0;
    const int shift = channel.Shift - (8 - channel.Length);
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

std::uint32_t ReadRawPixel(const std::uint8_t* row, int x, int bitCount) {
    switch (bitCount) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8:
        return row[x];
    case 16:
        return row[2 * x] | std::uint32_t{row[2 * x + 1]} << 8;
    case 24: {
        const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    }
    default: {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * static_cast<std::size_t>(x), 4);
        return v;
    }
    }
}

void WriteRawPixel(std::uint8_t* row, int x, int bitCount, std::uint32_t raw) {
    switch (bitCount) {
    case 1: {
        const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
        row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~bit) | (raw & 1 ? bit : 0));
        return;
    }
    case 4: {
        const int shift = (x & 1) ? 0 : 4;
        const auto keep = static_cast<std::uint8_t>(~(0xFu << shift));
        row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & keep) | (raw & 0xFu) << shift);
        return;
    }
    case 8:
        row[x] = static_cast<std::uint8_t>(raw);
        return;
    case 16:
        row[2 * x] = static_cast<std::uint8_t>(raw);
        row[2 * x + 1] = static_cast<std::uint8_t>(raw >> 8);
        return;
    case 24: {
        std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        p[0] = static_cast<std::uint8_t>(raw);
        p[1] = static_cast<std::uint8_t>(raw >> 8);
        p[2] = static_cast<std::uint8_t>(raw >> 16);
        return;
    }
    default:
        std::memcpy(row + 4 * static_cast<std::size_t>(x), &raw, 4);
        return;
    }
}

void FillRawPixels(std::uint8_t* row, int x, int count, int bitCount, std::uint32_t raw) {
    if (bitCount == 8) {
        std::memset(row + x, static_cast<int>(raw & 0xFF), static_cast<std::size_t>(count));
        return;
    }
    if (bitCount == 32) {
        auto* p = row + 4 * static_cast<std::size_t>(x);
        for (int i = 0; i < count; ++i, p += 4) std::memcpy(p, &raw, 4);
        return;
    }
    for (int i = 0; i < count; ++i) WriteRawPixel(row, x + i, bitCount, raw);
}
