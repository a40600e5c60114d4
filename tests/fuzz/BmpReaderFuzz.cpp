// libFuzzer target: any bytes as a bitmap file. Reading may refuse them with a
// platform error, never crash; whatever it reads is then trimmed and written.
#include <cstddef>
#include <cstdint>

#include "BmpFuzzBudget.h"
#include "base/Errors.h"
#include "image/BmpStreamIo.h"
#include "image/Centring.h"
#include "image/MarginTrim.h"

namespace {

class TDiscardingStream : public TOutputStream {
public:
    void Write(const void*, std::size_t count) override { Written += count; }
    std::size_t Written = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TMemoryInputStream in({data, size});
    try {
        const TBitmap image = ReadBitmap(in, fuzzReadLimits);
        TBitmap work = image;
        TrimBlankMargins(work);
        TDiscardingStream out;
        WriteBitmap(work, out);
        if (!work.Empty() && work.Width() <= 64 && work.Height() <= 64)
            WriteBitmap(CentreOnCanvas(work, work.Width(), work.Height(), 64, 64), out);
    } catch (const EPlatformError&) {
    }
    return 0;
}
