// libFuzzer target: any bytes as a bitmap file. Reading may refuse them with a
// platform error, never crash; whatever it reads is then trimmed and written.
// The same bytes go through the checks of what other programs hand over on
// the clipboard: as a DIB block (whole, and from where a bitmap file's DIB
// begins, so that the BMP suite seeds them too) and as a PNG's header. The
// reader and the DIB check follow one set of header rules: a file whose DIB
// the check takes is never refused by the reader as no bitmap.
#include <cstddef>
#include <cstdint>

#include "BmpFuzzBudget.h"
#include "base/Errors.h"
#include "image/BmpStreamIo.h"
#include "image/Centring.h"
#include "image/DibBlock.h"
#include "image/MarginTrim.h"
#include "image/PngHeader.h"

namespace {

class TDiscardingStream : public TOutputStream {
public:
    void Write(const void*, std::size_t count) override { Written += count; }
    std::size_t Written = 0;
};

} // namespace

namespace {

// Whether the bytes past a bitmap file's header make a DIB the clipboard
// check takes.
bool CheckAsClipboardData(const std::uint8_t* data, std::size_t size) {
    DibFitsItsBlock(data, size);
    if (const auto header = ReadPngHeader(data, size)) IsTakeablePng(*header);
    constexpr std::size_t fileHeader = 14;
    return size >= fileHeader && DibFitsItsBlock(data + fileHeader, size - fileHeader);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool dibTaken = CheckAsClipboardData(data, size);
    TMemoryInputStream in({data, size});
    try {
        const TBitmap image = ReadBitmap(in, fuzzReadLimits);
        TBitmap work = image;
        TrimBlankMargins(work);
        TDiscardingStream out;
        WriteBitmap(work, out);
        if (!work.Empty() && work.Width() <= 64 && work.Height() <= 64)
            WriteBitmap(CentreOnCanvas(work, work.Width(), work.Height(), 64, 64), out);
    } catch (const EInvalidGraphic&) {
        if (dibTaken && data[0] == 'B' && data[1] == 'M') __builtin_trap(); // the rules differ
    } catch (const EPlatformError&) {
    }
    return 0;
}
