// The picture operations on large pictures, next to the memory operations
// they are measured against (see BenchMain.cpp for the ratios).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

#include "AllocationCounter.h"
#include "LiteralTrim.h"
#include "TestImages.h"
#include "image/Centring.h"
#include "image/MarginTrim.h"
#include "image/PixelCodec.h"
#include "image/RawPixel.h"

namespace {

constexpr int bigWidth = 8000, bigHeight = 6000;

// White all over, with random content inside margins of the given width.
TBitmap Framed(const TPixelFormat& format, int width, int height, int margin) {
    TBitmap picture(format, width, height);
    const std::uint32_t white = TPixelCodec(format).RawOf(clWhite);
    std::mt19937 random(1);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.MutableScanLine(y);
        FillRawPixels(row, 0, width, format.BitCount, white);
        if (y < margin || y >= height - margin) continue;
        for (int x = margin; x < width - margin; ++x)
            WriteRawPixel(row, x, format.BitCount, random() & 0x00FFFFFF);
    }
    return picture;
}

TPixelFormat GreyPalette() {
    std::vector<ColorValue> colors;
    for (int i = 0; i < 256; ++i) colors.push_back(RgbColor(uint8_t(i), uint8_t(i), uint8_t(i)));
    return IndexedFormat(8, colors); // 255 is white
}

// Reports the memory a trim allocated next to the size of what it kept.
template <typename Trim> void RunTrim(benchmark::State& state, const TBitmap& picture, Trim trim) {
    std::size_t extra = 0;
    std::uint64_t kept = 0;
    for (auto _ : state) {
        TBitmap work = picture; // the working copy a trim starts from
        const std::size_t before = BytesAllocatedSoFar();
        trim(work);
        extra = BytesAllocatedSoFar() - before;
        kept = RowBytes(work.Width(), picture.Format().BitCount) * std::uint64_t(work.Height());
        benchmark::DoNotOptimize(kept);
    }
    state.counters["extra_bytes"] = static_cast<double>(extra);
    state.counters["kept_bytes"] = static_cast<double>(kept);
}

void TrimMargins(benchmark::State& state) {
    static const TBitmap picture = Framed(DisplayPixelFormat(), bigWidth, bigHeight, 1000);
    RunTrim(state, picture, TrimBlankMargins);
}

void TrimDot(benchmark::State& state) {
    static const TBitmap picture = [] {
        TBitmap p = Framed(DisplayPixelFormat(), bigWidth, bigHeight, bigHeight);
        p.SetPixel(bigWidth / 2, bigHeight / 2, clBlack);
        return p;
    }();
    RunTrim(state, picture, TrimBlankMargins);
}

void TrimMargins8(benchmark::State& state) {
    static const TBitmap picture = Framed(GreyPalette(), bigWidth, bigHeight, 1000);
    RunTrim(state, picture, TrimBlankMargins);
}

const TBitmap& SmallPicture() {
    static const TBitmap picture = Framed(DisplayPixelFormat(), 2000, 1500, 300);
    return picture;
}

void TrimSmall(benchmark::State& state) {
    RunTrim(state, SmallPicture(), TrimBlankMargins);
}

void TrimLiteralSmall(benchmark::State& state) {
    RunTrim(state, SmallPicture(), LiteralTrimBlankMargins);
}

std::size_t BigPictureBytes() {
    return RowBytes(bigWidth, 32) * bigHeight;
}

void CopyPicture(benchmark::State& state) {
    const std::size_t bytes = BigPictureBytes();
    const auto from = std::make_unique<std::uint8_t[]>(bytes);
    const auto to = std::make_unique<std::uint8_t[]>(bytes);
    std::memset(from.get(), 0x5A, bytes);
    std::memset(to.get(), 0, bytes);
    for (auto _ : state) {
        std::memcpy(to.get(), from.get(), bytes);
        benchmark::ClobberMemory();
    }
}

void FillCanvas(benchmark::State& state) {
    const std::size_t bytes = RowBytes(8000, 32) * 8000;
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> canvas(new std::uint8_t[bytes]);
        std::memset(canvas.get(), 0xFF, bytes);
        benchmark::DoNotOptimize(canvas.get());
        benchmark::ClobberMemory();
    }
}

void CentreCanvas(benchmark::State& state) {
    static const TBitmap picture = Framed(DisplayPixelFormat(), 4000, 4000, 0);
    for (auto _ : state) {
        TBitmap canvas = CentreOnCanvas(picture, 4000, 4000, 8000, 8000);
        benchmark::DoNotOptimize(canvas.ScanLine(4000));
    }
}

} // namespace

void RegisterPictureBenchmarks() {
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Copy/Picture", CopyPicture)->Unit(ms);
    benchmark::RegisterBenchmark("Fill/Canvas", FillCanvas)->Unit(ms);
    benchmark::RegisterBenchmark("Trim/Margins", TrimMargins)->Unit(ms);
    benchmark::RegisterBenchmark("Trim/Dot", TrimDot)->Unit(ms);
    benchmark::RegisterBenchmark("Trim/Margins8", TrimMargins8)->Unit(ms);
    benchmark::RegisterBenchmark("Trim/Small", TrimSmall)->Unit(ms);
    benchmark::RegisterBenchmark("TrimLiteral/Small", TrimLiteralSmall)->Unit(ms);
    benchmark::RegisterBenchmark("Centre/Canvas", CentreCanvas)->Unit(ms);
}
