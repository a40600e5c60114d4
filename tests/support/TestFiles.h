// Files for the tests: the public BMP suite, scratch folders, bitmap bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Streams.h"
#include "image/Bitmap.h"

// A file of the BMP conformance suite, such as "g/pal8.bmp".
std::filesystem::path SuiteFile(const std::string& name);
std::vector<std::filesystem::path> SuiteFiles(const std::string& folder);
// A file kept under tests/fixtures, such as "bmp/mask-of-all-32-bits.bmp".
std::filesystem::path FixtureFile(const std::string& name);
// The files kept under tests/fixtures/folder.
std::vector<std::filesystem::path> FixtureFiles(const std::string& folder);

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A new empty folder, removed with everything in it at the end.
class TScratchFolder {
public:
    TScratchFolder();
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::string& name) const { return FPath / name; }
    // The names of the files in it, sorted.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path FPath;
};

// Collects what is written, and fails with EWriteError once it holds limit bytes.
class TMemorySink : public TOutputStream {
public:
    explicit TMemorySink(std::size_t limit = SIZE_MAX) : FLimit(limit) {}
    void Write(const void* data, std::size_t count) override;
    std::vector<std::uint8_t> Bytes;

private:
    std::size_t FLimit;
};

// The image as a bitmap file in memory, and a file in memory read back.
std::vector<std::uint8_t> BitmapBytes(const TBitmap& image);
TBitmap BitmapFromBytes(const std::vector<std::uint8_t>& bytes);
