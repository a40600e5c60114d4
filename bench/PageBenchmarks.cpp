// A page scanned at 1200 dpi: 9,921 x 14,031 pixels of 24 bits (418 MB as a
// file) whose content box is 8,400 x 12,300. Opening it is measured against
// reading the same bytes into fresh memory, which pays the same page faults:
// that is the floor for any program that holds the picture.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "BenchFiles.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"
#include "image/MarginTrim.h"
#include "image/RawPixel.h"

namespace {

constexpr int pageWidth = 9921, pageHeight = 14031;
constexpr int boxLeft = 700, boxTop = 900, boxWidth = 8400, boxHeight = 12300;

// White, with the content box's border black: the trim finds the box.
TBitmap Page() {
    TPixelFormat format;
    format.BitCount = 24;
    TBitmap page(format, pageWidth, pageHeight, TInitialPixels::Undefined);
    const auto stride = static_cast<std::size_t>(RowBytes(pageWidth, 24));
    for (int y = 0; y < pageHeight; ++y) {
        std::uint8_t* row = page.MutableScanLine(y);
        std::memset(row, 0xFF, stride);
        const bool inBox = y >= boxTop && y < boxTop + boxHeight;
        const bool boxEdge = y == boxTop || y == boxTop + boxHeight - 1;
        if (boxEdge) std::memset(row + boxLeft * 3, 0, boxWidth * 3);
        if (inBox) {
            std::memset(row + boxLeft * 3, 0, 3);
            std::memset(row + (boxLeft + boxWidth - 1) * 3, 0, 3);
        }
    }
    return page;
}

const std::filesystem::path& PageFile() {
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() / "orvane-bench-page.bmp";
        SaveBitmapFile(Page(), p);
        return p;
    }();
    return path;
}

void ReadPageFresh(benchmark::State& state) {
    for (auto _ : state) ReadIntoFreshMemory(PageFile());
}

void LoadPage(benchmark::State& state) {
    const auto& path = PageFile();
    for (auto _ : state) {
        const TBitmap page = LoadBitmapFile(path);
        benchmark::DoNotOptimize(page.ScanLine(0));
    }
}

// Up to the picture that the view holds, with what it keeps alive once the
// loaded page is gone, next to the bytes of the kept rectangle.
void OpenTrimPage(benchmark::State& state) {
    const auto& path = PageFile();
    std::uint64_t held = 0, kept = 0;
    for (auto _ : state) {
        TBitmap shown;
        {
            const TBitmap loaded = LoadBitmapFile(path);
            TBitmap work = loaded;
            TrimBlankMargins(work);
            shown = work;
        }
        benchmark::DoNotOptimize(shown.ScanLine(0));
        held = shown.HeldBytes();
        kept = RowBytes(shown.Width(), 24) * std::uint64_t(shown.Height());
        if (shown.Width() != boxWidth || shown.Height() != boxHeight)
            state.SkipWithError("the page did not trim to its content box");
    }
    state.counters["held_bytes"] = static_cast<double>(held);
    state.counters["kept_bytes"] = static_cast<double>(kept);
}

// A small part of a large picture: what stays alive must be about the part.
void TrimCornerHeld(benchmark::State& state) {
    TPixelFormat format;
    format.BitCount = 24;
    std::uint64_t held = 0, kept = 0;
    for (auto _ : state) {
        TBitmap shown;
        {
            TBitmap picture(format, 8000, 6000);
            std::memset(picture.MutableScanLine(0), 0xFF, 3);
            std::memset(picture.MutableScanLine(5999), 0xFF, RowBytes(8000, 24));
            TBitmap work = picture;
            work.Crop(0, 5000, 1000, 1000);
            shown = work;
        }
        held = shown.HeldBytes();
        kept = RowBytes(shown.Width(), 24) * std::uint64_t(shown.Height());
    }
    state.counters["held_bytes"] = static_cast<double>(held);
    state.counters["kept_bytes"] = static_cast<double>(kept);
}

} // namespace

void RegisterPageBenchmarks() {
    const auto ms = benchmark::kMillisecond;
    // Several times over, the ratios taking the medians.
    const auto repeated = [ms](const char* name, void (*run)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, run)->Unit(ms)->Repetitions(5)->DisplayAggregatesOnly();
    };
    repeated("Page/ReadFresh", ReadPageFresh);
    repeated("Page/Load24", LoadPage);
    repeated("Page/OpenTrim", OpenTrimPage);
    benchmark::RegisterBenchmark("Crop/CornerHeld", TrimCornerHeld)->Unit(ms);
}
