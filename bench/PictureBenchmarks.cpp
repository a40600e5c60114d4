// The picture operations on large pictures, next to the memory operations
// they are measured against (see BenchMain.cpp for the ratios).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "LiteralTrim.h"
#include "ReadFloor.h"
#include "TestImages.h"
#include "Turns.h"
#include "image/Centring.h"
#include "image/MarginTrim.h"
#include "image/PixelCodec.h"
#include "image/RawPixel.h"
#include "image/VectorPath.h"

namespace {

constexpr int bigWidth = 8000, bigHeight = 6000;

// One colour all over, white unless named, with random content inside
// margins of the given width.
TBitmap NoiseInMargins(const TPixelFormat& format, int width, int height, int margin,
                       ColorValue colour = clWhite) {
    TBitmap picture(format, width, height);
    const std::uint32_t margins = TPixelCodec(format).RawOf(colour);
    std::mt19937 random(1);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.MutableScanLine(y);
        FillRawPixels(row, 0, width, format.BitCount, margins);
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
    std::uint64_t kept = 0, row = 0;
    for (auto _ : state) {
        TBitmap work = picture; // the working copy a trim starts from
        const std::size_t before = BytesAllocatedSoFar();
        trim(work);
        extra = BytesAllocatedSoFar() - before;
        row = RowBytes(work.Width(), picture.Format().BitCount);
        kept = row * std::uint64_t(work.Height());
        benchmark::DoNotOptimize(kept);
    }
    state.counters["extra_bytes"] = static_cast<double>(extra);
    state.counters["kept_bytes"] = static_cast<double>(kept);
    state.counters["row_bytes"] = static_cast<double>(row);
}

// The pictures that the trims are measured on, each with the rectangle that
// holds its content: a trim has to read every pixel outside it.
struct TTrimPicture {
    TBitmap Picture;
    int Left, Top, Width, Height;
};

TTrimPicture FramedPicture(const TPixelFormat& format, int width, int height, int margin,
                           ColorValue colour = clWhite) {
    return {NoiseInMargins(format, width, height, margin, colour), margin, margin,
            width - 2 * margin, height - 2 * margin};
}

// White, but for one black pixel in the middle: the whole picture is read.
TTrimPicture DotInWhite(const TPixelFormat& format) {
    TBitmap picture = NoiseInMargins(format, bigWidth, bigHeight, bigHeight);
    picture.SetPixel(bigWidth / 2, bigHeight / 2, clBlack);
    return TTrimPicture{std::move(picture), bigWidth / 2, bigHeight / 2, 1, 1};
}

TPixelFormat TrueColour() {
    TPixelFormat format;
    format.BitCount = 24;
    return format;
}

// Each picture made once, when a benchmark first needs it. Scanned pages and
// screenshots saved as files are mostly 24-bit.
template <TTrimPicture (*make)()> const TTrimPicture& Once() {
    static const TTrimPicture p = make();
    return p;
}

const std::pair<const char*, const TTrimPicture& (*)()> trimPictures[] = {
    {"Margins",
     Once<[] { return FramedPicture(DisplayPixelFormat(), bigWidth, bigHeight, 1000); }>},
    {"Dot", Once<[] { return DotInWhite(DisplayPixelFormat()); }>},
    {"Margins8", Once<[] { return FramedPicture(GreyPalette(), bigWidth, bigHeight, 1000); }>},
    {"Small", Once<[] { return FramedPicture(DisplayPixelFormat(), 2000, 1500, 300); }>},
    {"Margins24", Once<[] { return FramedPicture(TrueColour(), bigWidth, bigHeight, 1000); }>},
    {"Dot24", Once<[] { return DotInWhite(TrueColour()); }>},
    // Margins whose colour is not a grey, whose bytes differ from channel to
    // channel (a sheet of cream paper).
    {"Tinted24", Once<[] {
         return FramedPicture(TrueColour(), bigWidth, bigHeight, 1000, RgbColor(250, 244, 228));
     }>}};

void TrimPicture(benchmark::State& state, const TTrimPicture& p) {
    RunTrim(state, p.Picture, TrimBlankMargins);
    state.SetLabel(std::string(VectorPathName(ActiveVectorPath())) +
                   (ActiveReadAhead() ? ", read ahead" : ""));
}

// The bytes outside the content rectangle, in memory order, rows that follow
// each other in memory as one span.
std::vector<TByteSpan> MarginSpans(const TTrimPicture& p) {
    const int bits = p.Picture.Format().BitCount;
    const auto bytesOf = [bits](int pixels) { return std::size_t(PackedRowBytes(pixels, bits)); };
    const std::size_t rowBytes = bytesOf(p.Picture.Width());
    const std::size_t left = bytesOf(p.Left), right = bytesOf(p.Left + p.Width);
    std::vector<TByteSpan> spans;
    const auto add = [&spans](const std::uint8_t* first, std::size_t bytes) {
        if (!spans.empty() && spans.back().First + spans.back().Bytes == first)
            spans.back().Bytes += bytes;
        else
            spans.push_back({first, bytes});
    };
    for (int y = 0; y < p.Picture.Height(); ++y) {
        const std::uint8_t* row = p.Picture.ScanLine(y);
        if (y < p.Top || y >= p.Top + p.Height) {
            add(row, rowBytes);
        } else {
            add(row, left);
            add(row + right, rowBytes - right);
        }
    }
    return spans;
}

// A picture's margin spans and the byte none of them holds, found once for
// each picture: every repetition of a floor's benchmark and the passes in
// turns read the same (finding the byte reads every margin byte one by one).
struct TScanSpans {
    std::vector<TByteSpan> Spans;
    std::uint8_t Absent;
};

const TScanSpans& ScanSpansOf(const TTrimPicture& p) {
    static std::map<const TTrimPicture*, TScanSpans> found;
    auto at = found.find(&p);
    if (at == found.end()) {
        std::vector<TByteSpan> spans = MarginSpans(p);
        const std::uint8_t absent = AbsentByte(spans);
        at = found.emplace(&p, TScanSpans{std::move(spans), absent}).first;
    }
    return at->second;
}

// The floor of a trim: the bytes it has to read, read once.
void ReadFloor(benchmark::State& state, const TTrimPicture& p) {
    const auto& [spans, absent] = ScanSpansOf(p);
    for (auto _ : state) benchmark::DoNotOptimize(SpansHolding(spans, absent));
    state.SetLabel(ReadFloorVectors());
}

#ifdef __GLIBC__
// How many spans memchr finds the byte in.
std::size_t MemchrFinds(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    std::size_t found = 0;
    for (const TByteSpan& span : spans)
        found += std::memchr(span.First, byte, span.Bytes) != nullptr;
    return found;
}

// The floor that nobody here wrote: the C library's memchr over the same
// spans, for a byte they do not hold.
void ReadFloorLibc(benchmark::State& state, const TTrimPicture& p) {
    const auto& [spans, absent] = ScanSpansOf(p);
    for (auto _ : state) benchmark::DoNotOptimize(MemchrFinds(spans, absent));
}
#endif

// Paired/X: the trim of X, its floor and (with glibc) memchr over its spans,
// for 3 s and at least 31 passes; the ratios of the targets are counters.
void PairedScans(benchmark::State& state, const TTrimPicture& p) {
    const std::vector<TByteSpan>& spans = ScanSpansOf(p).Spans;
    const std::uint8_t absent = ScanSpansOf(p).Absent;
    std::vector<TContender> c;
    c.push_back({[&p] {
        TBitmap work = p.Picture;
        TrimBlankMargins(work);
        benchmark::DoNotOptimize(work.Height());
    }});
    c.push_back({[&spans, absent] { benchmark::DoNotOptimize(SpansHolding(spans, absent)); }});
#ifdef __GLIBC__
    c.push_back({[&spans, absent] { benchmark::DoNotOptimize(MemchrFinds(spans, absent)); }});
#endif
    for (auto _ : state) RunPasses(c, 3.0, 31);
    state.counters["passes"] = double(c[0].Seconds.size());
    state.counters["trim_ms"] = Median(c[0].Seconds) * 1e3;
    state.counters["floor_ms"] = Median(c[1].Seconds) * 1e3;
    state.counters["trim_per_floor"] = MedianRatio(c[0], c[1]);
    state.counters["floor_per_trim"] = MedianRatio(c[1], c[0]);
    if (c.size() > 2) {
        state.counters["libc_ms"] = Median(c[2].Seconds) * 1e3;
        state.counters["trim_per_libc"] = MedianRatio(c[0], c[2]);
        state.counters["floor_per_libc"] = MedianRatio(c[1], c[2]);
    }
    state.SetLabel(ReadFloorVectors());
}

void TrimLiteralSmall(benchmark::State& state) {
    const auto small = std::find_if(std::begin(trimPictures), std::end(trimPictures),
                                    [](const auto& p) { return std::string(p.first) == "Small"; });
    RunTrim(state, small->second().Picture, LiteralTrimBlankMargins);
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
    static const TBitmap picture = NoiseInMargins(DisplayPixelFormat(), 4000, 4000, 0);
    for (auto _ : state) {
        TBitmap canvas = CentreOnCanvas(picture, 4000, 4000, 8000, 8000);
        benchmark::DoNotOptimize(canvas.ScanLine(4000));
    }
}

} // namespace

std::vector<std::string> TrimPictureNames() {
    std::vector<std::string> names;
    for (const auto& picture : trimPictures) names.emplace_back(picture.first);
    return names;
}

void RegisterPictureBenchmarks() {
    const auto ms = benchmark::kMillisecond;
    // The scans and their yardsticks in many short runs, their ratios taking
    // the medians: a slow spell of the machine (another guest's memory
    // traffic, a file being written out) falls on few runs, and on a trim
    // and its floor alike.
    const auto scan = [ms](const std::string& name, auto run) {
        benchmark::RegisterBenchmark(name.c_str(), run)
            ->Unit(ms)
            ->MinTime(0.2)
            ->Repetitions(15)
            ->DisplayAggregatesOnly();
    };
    scan("Copy/Picture", CopyPicture);
    // Fresh canvases: each run pays page faults, which a slow spell of the
    // machine makes several times dearer, so these too take medians.
    const auto canvas = [ms](const char* name, void (*run)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, run)->Unit(ms)->Repetitions(5)->DisplayAggregatesOnly();
    };
    canvas("Fill/Canvas", FillCanvas);
    for (const auto& [name, picture] : trimPictures) {
#ifdef __GLIBC__
        scan(std::string("Floor/Libc/") + name,
             [picture](benchmark::State& state) { ReadFloorLibc(state, picture()); });
#endif
        scan(std::string("Floor/") + name,
             [picture](benchmark::State& state) { ReadFloor(state, picture()); });
        scan(std::string("Trim/") + name,
             [picture](benchmark::State& state) { TrimPicture(state, picture()); });
        benchmark::RegisterBenchmark(
            (std::string("Paired/") + name).c_str(),
            [picture](benchmark::State& state) { PairedScans(state, picture()); })
            ->Unit(ms)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("TrimLiteral/Small", TrimLiteralSmall)->Unit(ms);
    canvas("Centre/Canvas", CentreCanvas);
}
