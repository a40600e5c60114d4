// The plain C file calls that the file benchmarks are measured against, by a
// path of either system's kind.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

inline std::FILE* OpenBenchFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// Reads the whole file into fresh memory, which pays the page faults that a
// picture's new pixels pay: the floor of opening a file.
inline void ReadIntoFreshMemory(const std::filesystem::path& path) {
    const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(path));
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[bytes]);
    std::FILE* file = OpenBenchFile(path, "rb");
    benchmark::DoNotOptimize(std::fread(buffer.get(), 1, bytes, file));
    std::fclose(file);
    benchmark::ClobberMemory();
}

// Flushes the file and waits until the system has written it out.
inline void SyncBenchFile(std::FILE* file) {
    std::fflush(file);
#ifdef _WIN32
    _commit(_fileno(file));
#else
    fsync(fileno(file));
#endif
}
