// Byte streams the bitmap reader and writer work on. Portable: files come
// from FileStreams.h, whose implementation is the platform's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class TInputStream {
public:
    virtual ~TInputStream() = default;
    // Reads up to count bytes; fewer only at the end of the data. A failing
    // device raises EReadError.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Moves to an absolute position (past the end: later reads give nothing).
    virtual void Seek(std::uint64_t position) = 0;
    virtual std::uint64_t Size() const = 0;
};

class TOutputStream {
public:
    virtual ~TOutputStream() = default;
    // Writes all count bytes or raises EWriteError.
    virtual void Write(const void* data, std::size_t count) = 0;
};

// A stream over bytes in memory that it does not own.
class TMemoryInputStream : public TInputStream {
public:
    explicit TMemoryInputStream(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}
    std::size_t Read(void* buffer, std::size_t count) override;
    void Seek(std::uint64_t position) override;
    std::uint64_t Size() const override { return FBytes.size(); }

private:
    std::span<const std::uint8_t> FBytes;
    std::size_t FPosition = 0;
};
