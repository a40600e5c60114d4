// Reading and writing a large 24-bit bitmap file through the page cache, next
// to plain fread and fwrite of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "AllocationCounter.h"
#include "BenchFiles.h"
#include "image/BmpFileIo.h"
#include "image/BmpStreamIo.h"
#include "image/MarginTrim.h"
#include "image/RawPixel.h"

namespace {

constexpr int width = 8000, height = 6000;

const TBitmap& Picture() {
    static const TBitmap picture = [] {
        TPixelFormat format;
        format.BitCount = 24;
        TBitmap p(format, width, height);
        std::mt19937 random(2);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = p.MutableScanLine(y);
            for (std::size_t i = 0; i < RowBytes(width, 24); ++i)
                row[i] = static_cast<std::uint8_t>(random());
        }
        return p;
    }();
    return picture;
}

std::filesystem::path BenchFile(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("orvane-bench-") + name);
}

const std::filesystem::path& PictureFile() {
    static const std::filesystem::path path = [] {
        const auto p = BenchFile("load24.bmp");
        SaveBitmapFile(Picture(), p);
        return p;
    }();
    return path;
}

std::size_t FileSize() {
    return static_cast<std::size_t>(std::filesystem::file_size(PictureFile()));
}

void Load24(benchmark::State& state) {
    const auto& path = PictureFile();
    std::size_t allocated = 0;
    for (auto _ : state) {
        const std::size_t before = BytesAllocatedSoFar();
        TBitmap image = LoadBitmapFile(path);
        allocated = BytesAllocatedSoFar() - before;
        benchmark::DoNotOptimize(image.ScanLine(0));
    }
    state.counters["allocated_bytes"] = static_cast<double>(allocated);
    state.counters["picture_bytes"] = static_cast<double>(RowBytes(width, 24) * height);
}

// The floor of loading: the file's bytes read into fresh memory, which pays
// the same page faults as the picture that a load allocates.
void ReadFileFresh(benchmark::State& state) {
    for (auto _ : state) ReadIntoFreshMemory(PictureFile());
}

// The road of opening a picture: load, the working copy, trimming, and the
// view's own copy, up to the picture that is ready to paint. The copies share
// the loaded pixels, so this costs about what the load does.
void OpenTrim(benchmark::State& state) {
    const auto& path = PictureFile();
    for (auto _ : state) {
        const TBitmap loaded = LoadBitmapFile(path);
        TBitmap work = loaded;
        TrimBlankMargins(work);
        const TBitmap shown = work;
        benchmark::DoNotOptimize(shown.ScanLine(0));
    }
}

void Save24(benchmark::State& state) {
    const auto path = BenchFile("save24.bmp");
    for (auto _ : state) SaveBitmapFile(Picture(), path);
    std::filesystem::remove(path);
}

// The floor of saving, which waits until the file is written out: fwrite and
// sync of as many bytes.
void WriteFileSynced(benchmark::State& state) {
    const auto path = BenchFile("write.bin");
    const std::size_t bytes = FileSize();
    const auto buffer = std::make_unique<std::uint8_t[]>(bytes);
    std::memset(buffer.get(), 1, bytes);
    for (auto _ : state) {
        FILE* file = OpenBenchFile(path, "wb");
        benchmark::DoNotOptimize(std::fwrite(buffer.get(), 1, bytes, file));
        SyncBenchFile(file);
        std::fclose(file);
    }
    std::filesystem::remove(path);
}

} // namespace

void RegisterBmpBenchmarks() {
    // Several times over, as the file system of a shared machine varies: the
    // ratios take the medians.
    const auto repeated = [](const char* name, void (*run)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(9)
            ->DisplayAggregatesOnly();
    };
    repeated("Read/FileFresh", ReadFileFresh);
    repeated("Bmp/Load24", Load24);
    repeated("Open/Trim", OpenTrim);
    repeated("Write/FileSynced", WriteFileSynced);
    repeated("Bmp/Save24", Save24);
}
