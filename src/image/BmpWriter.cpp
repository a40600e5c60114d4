#include <algorithm>
#include <cstring>

#include "image/BmpFile.h"
#include "image/ByteOrder.h"
#include "platform/FileStreams.h"

namespace {

constexpr std::uint32_t fileHeaderSize = 14, infoHeaderSize = 40, coreHeaderSize = 12;

bool WritesMasks(const TPixelFormat& f) {
    return !f.Os2Core && f.BitCount > 8 && f.Compression == TCompression::BitFields;
}

// File header, information header, masks and colour table, as one block.
std::vector<std::uint8_t> HeadersOf(const TBitmap& image) {
    const TPixelFormat& f = image.Format();
    const std::uint32_t infoSize = f.Os2Core ? coreHeaderSize : infoHeaderSize;
    const std::uint32_t entrySize = f.Os2Core ? 3 : 4;
    const auto entries = static_cast<std::uint32_t>(f.ColorTable.size());
    const std::uint32_t offset =
        fileHeaderSize + infoSize + (WritesMasks(f) ? 12 : 0) + entries * entrySize;
    const auto pixelBytes = static_cast<std::uint32_t>(RowBytes(image.Width(), f.BitCount) *
                                                       std::uint64_t(image.Height()));

    std::vector<std::uint8_t> out = {'B', 'M'};
    PutLe32(out, offset + pixelBytes);
    PutLe32(out, 0); // two reserved words
    PutLe32(out, offset);
    PutLe32(out, infoSize);
    if (f.Os2Core) {
        PutLe16(out, static_cast<std::uint32_t>(image.Width()));
        PutLe16(out, static_cast<std::uint32_t>(image.Height()));
        PutLe16(out, 1);
        PutLe16(out, static_cast<std::uint32_t>(f.BitCount));
    } else {
        PutLe32(out, static_cast<std::uint32_t>(image.Width()));
        PutLe32(out, static_cast<std::uint32_t>(f.TopDown ? -image.Height() : image.Height()));
        PutLe16(out, 1);
        PutLe16(out, static_cast<std::uint32_t>(f.BitCount));
        PutLe32(out, static_cast<std::uint32_t>(f.Compression));
        PutLe32(out, pixelBytes);
        PutLe32(out, static_cast<std::uint32_t>(f.XPelsPerMeter));
        PutLe32(out, static_cast<std::uint32_t>(f.YPelsPerMeter));
        PutLe32(out, entries);
        PutLe32(out, f.ClrImportant);
    }
    if (WritesMasks(f)) {
        PutLe32(out, f.Masks.Red);
        PutLe32(out, f.Masks.Green);
        PutLe32(out, f.Masks.Blue);
    }
    for (const TRgbQuad& q : f.ColorTable) {
        out.insert(out.end(), {q.Blue, q.Green, q.Red});
        if (!f.Os2Core) out.push_back(0);
    }
    return out;
}

// Rows in file order, each padded with zeros to 4 bytes, written in blocks.
void WriteRows(const TBitmap& image, TOutputStream& out) {
    const TPixelFormat& f = image.Format();
    const auto stride = static_cast<std::size_t>(RowBytes(image.Width(), f.BitCount));
    const auto packed = static_cast<std::size_t>(PackedRowBytes(image.Width(), f.BitCount));
    const int spareBits = static_cast<int>(packed * 8 - std::uint64_t(image.Width()) * f.BitCount);
    const std::size_t rowsPerBlock = std::max<std::size_t>(1, (std::size_t{1} << 18) / stride);
    std::vector<std::uint8_t> block(rowsPerBlock * stride);
    const int height = image.Height();
    std::size_t filled = 0;
    for (int i = 0; i < height; ++i) {
        std::uint8_t* row = block.data() + filled * stride;
        std::memcpy(row, image.ScanLine(f.TopDown ? i : height - 1 - i), packed);
        if (spareBits) row[packed - 1] &= static_cast<std::uint8_t>(0xFF << spareBits);
        std::memset(row + packed, 0, stride - packed);
        if (++filled == rowsPerBlock || i == height - 1) {
            out.Write(block.data(), filled * stride);
            filled = 0;
        }
    }
}

} // namespace

void WriteBitmap(const TBitmap& image, TOutputStream& out) {
    if (const auto& fileBytes = image.SourceFileBytes()) {
        out.Write(fileBytes->data(), fileBytes->size());
        return;
    }
    if (image.Empty()) return;
    const std::vector<std::uint8_t> headers = HeadersOf(image);
    out.Write(headers.data(), headers.size());
    WriteRows(image, out);
}

void SaveBitmapFile(const TBitmap& image, const std::filesystem::path& path) {
    TReplacingFile file(path);
    WriteBitmap(image, file);
    file.Commit();
}
