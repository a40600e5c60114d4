// Turns stored pixel values into colours and back, for one pixel format.
// Reading follows GDI's GetPixel on a DIB section of that format: table
// entries for indexed pixels (black past the end of the table), and each
// bit-field channel widened to 8 bits by repeating its top bits.
#pragma once

#include <cstdint>
#include <vector>

#include "image/ColorValue.h"
#include "image/PixelFormat.h"

class TPixelCodec {
public:
    explicit TPixelCodec(const TPixelFormat& format);

    ColorValue ColorOf(std::uint32_t raw) const;
    // The stored value whose colour is nearest to the colour given: exact
    // where the format can hold it, the closest table entry otherwise.
    std::uint32_t RawOf(ColorValue color) const;
    // The bits of a stored value that decide its colour (direct formats):
    // two values have the same colour exactly when they agree in these bits.
    std::uint32_t SignificantBits() const { return FSignificant; }

private:
    struct TChannel {
        int Shift = 0, Length = 0;
    };
    static TChannel ChannelOf(std::uint32_t mask);
    static std::uint32_t Widen(std::uint32_t raw, TChannel channel);
    static std::uint32_t Narrow(std::uint32_t value, TChannel channel);
    std::uint32_t NearestEntry(ColorValue color) const;

    std::vector<ColorValue> FTable; // indexed formats: the colour of each value
    std::uint32_t FTableSize = 0;   // entries the format's table really has
    TChannel FRed, FGreen, FBlue;
    std::uint32_t FSignificant = 0;
};
