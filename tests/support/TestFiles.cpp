/*
 * Finds bitmap files for the tests and moves bytes between files, memory and images. The suite and
 * fixture lists share one folder scan, which gives them the same order and the same failure on an
 * empty folder. Images pass through the program's own reader and writer, by way of a memory sink
 * that can also be made to run full.
 */
#include "TestFiles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/Errors.h"
#include "image/BmpStreamIo.h"

#ifndef ORVANE_BMPSUITE_DIR
#error "ORVANE_BMPSUITE_DIR must name the folder of the BMP suite"
#endif

std::filesystem::path SuiteFile(const std::string& name) {
    return std::filesystem::path(ORVANE_BMPSUITE_DIR) / name;
}

namespace {

std::vector<std::filesystem::path> BitmapsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".bmp") files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps test order and names the same on
    // each machine.
    std::sort(files.begin(), files.end());
    // A folder without bitmaps is an error, because a loop over no files would pass without
    // checking anything.
    if (files.empty()) throw std::runtime_error("no files in " + folder.string());
    return files;
}

} // namespace

std::vector<std::filesystem::path> SuiteFiles(const std::string& folder) {
    return BitmapsIn(SuiteFile(folder));
}

std::filesystem::path FixtureFile(const std::string& name) {
    return std::filesystem::path(ORVANE_FIXTURES_DIR) / name;
}

std::vector<std::filesystem::path> FixtureFiles(const std::string& folder) {
    return BitmapsIn(FixtureFile(folder));
}

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

TScratchFolder::TScratchFolder() {
    // The counter separates folders made within one clock tick of the same process; the clock
    // stamp separates one run from another.
    static std::atomic<int> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    FPath = std::filesystem::temp_directory_path() /
            ("orvane-test-" + std::to_string(stamp) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(FPath);
}

TScratchFolder::~TScratchFolder() {
    // With an error_code a failed removal is reported there instead of thrown. An exception
    // leaving a destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

std::vector<std::string> TScratchFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FPath))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void TMemorySink::Write(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The inner min keeps the subtraction from wrapping below zero if Bytes, which is public,
    // already holds more than the limit. With a limit of 10 and 8 bytes held, a write of 5 stores
    // 2 and then throws.
    const std::size_t room = FLimit - std::min(FLimit, Bytes.size());
    Bytes.insert(Bytes.end(), bytes, bytes + std::min(count, room));
    if (count > room) throw EWriteError();
}

std::vector<std::uint8_t> BitmapBytes(const TBitmap& image) {
    TMemorySink sink;
    WriteBitmap(image, sink);
    return sink.Bytes;
}

TBitmap BitmapFromBytes(const std::vector<std::uint8_t>& bytes) {
    TMemoryInputStream in(bytes);
    return ReadBitmap(in);
}
