#include "image/OverWhite.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/ProgramFault.h"

namespace {

// Over white, a premultiplied colour c of alpha a shows as c + (255 - a).
// A colour above its alpha (no decoder's output) is held at white.
void LayRowOverWhite(std::uint8_t* pixel, int width) {
    for (int x = 0; x < width; ++x, pixel += 4) {
        const int uncovered = 255 - pixel[3];
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<std::uint8_t>(std::min(255, pixel[channel] + uncovered));
        pixel[3] = 0;
    }
}

} // namespace

void LayPremultipliedOverWhite(TBitmap& image) {
    Expects(image.Format().BitCount == 32 && image.Format().Compression == TCompression::Rgb,
            "a picture laid over white has 32-bit pixels");
    for (int y = 0; y < image.Height(); ++y)
        LayRowOverWhite(image.MutableScanLine(y), image.Width());
}
