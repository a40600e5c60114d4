// Reading and writing a large 24-bit bitmap file through the page cache, next
// to plain fread and fwrite of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "BenchFiles.h"
#include "Turns.h"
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
void OpenAndTrim(const std::filesystem::path& path) {
    const TBitmap loaded = LoadBitmapFile(path);
    TBitmap work = loaded;
    TrimBlankMargins(work);
    const TBitmap shown = work;
    benchmark::DoNotOptimize(shown.ScanLine(0));
}

void OpenTrim(benchmark::State& state) {
    for (auto _ : state) OpenAndTrim(PictureFile());
}

void Save24(benchmark::State& state) {
    const auto path = BenchFile("save24.bmp");
    for (auto _ : state) SaveBitmapFile(Picture(), path);
    std::filesystem::remove(path);
}

const std::vector<std::uint8_t>& BytesToWrite() {
    static const std::vector<std::uint8_t> bytes(FileSize(), 1);
    return bytes;
}

// The floor of saving, which waits until the file is written out: fwrite and
// sync of as many bytes.
void WriteSynced(const std::filesystem::path& path) {
    const std::vector<std::uint8_t>& bytes = BytesToWrite();
    FILE* file = OpenBenchFile(path, "wb");
    benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file));
    SyncBenchFile(file);
    std::fclose(file);
}

void WriteFileSynced(benchmark::State& state) {
    const auto path = BenchFile("write.bin");
    BytesToWrite();
    for (auto _ : state) WriteSynced(path);
    std::filesystem::remove(path);
}

// Paired/Files: the loads, the opening and the save each in turns with its
// floor, as a busy disk or page cache of a shared machine outlasts a pass; the
// ratios of the targets are counters. Each call stands alone (a block of one
// call, not warmed by another): what the page cache holds is the file's.
void PairedFiles(benchmark::State& state) {
    const auto& path = PictureFile();
    const auto savedPath = BenchFile("paired-save24.bmp");
    std::vector<TContender> c;
    c.push_back({[] { ReadIntoFreshMemory(PictureFile()); }});
    c.push_back({[&path] { benchmark::DoNotOptimize(LoadBitmapFile(path).ScanLine(0)); }});
    c.push_back({[&path] { OpenAndTrim(path); }});
    const auto writtenPath = BenchFile("paired-write.bin");
    c.push_back({[&writtenPath] { WriteSynced(writtenPath); }});
    c.push_back({[&savedPath] { SaveBitmapFile(Picture(), savedPath); }});
    for (auto _ : state) RunPasses(c, 20.0, 31, false);
    state.counters["passes"] = double(c[0].Seconds.size());
    state.counters["load_per_read"] = MedianRatio(c[1], c[0]);
    state.counters["open_per_read"] = MedianRatio(c[2], c[0]);
    state.counters["save_per_write"] = MedianRatio(c[4], c[3]);
    const char* names[] = {"read_ms", "load_ms", "open_ms", "write_ms", "save_ms"};
    for (std::size_t k = 0; k < c.size(); ++k)
        state.counters[names[k]] = Median(c[k].Seconds) * 1e3;
    std::filesystem::remove(savedPath);
    std::filesystem::remove(writtenPath);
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
    benchmark::RegisterBenchmark("Paired/Files", PairedFiles)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}
