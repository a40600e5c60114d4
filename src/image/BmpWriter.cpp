#include <algorithm>

#include "base/Errors.h"
#include "image/BlocksAhead.h"
#include "image/BmpHeaders.h"
#include "image/BmpStreamIo.h"
#include "image/ByteOrder.h"
#include "image/FileRows.h"

namespace {

constexpr std::uint32_t fileHeaderSize = 14, infoHeaderSize = 40, coreHeaderSize = 12;

// Where the parts of a picture's file lie, checked against the fields that
// hold them.
struct TFileLayout {
    // Decides the header size, the width of the table entries and whether masks may follow, so
    // these must change together.
    bool Core = false;
    bool Masks = false;
    std::uint32_t InfoSize = 0, Entries = 0, Offset = 0, PixelBytes = 0;
};

TFileLayout LayoutOf(const TPixelFormat& f, int width, int height) {
    TFileLayout layout;
    // A side of 70000 does not fit 16 bits, so such a picture gets the 40-byte header and 4-byte
    // entries.
    layout.Core = f.Os2Core && width <= 0xFFFF && height <= 0xFFFF;
    layout.Masks = !layout.Core && f.BitCount > 8 && f.Compression == TCompression::BitFields;
    layout.InfoSize = layout.Core ? coreHeaderSize : infoHeaderSize;
    const std::uint64_t entrySize = layout.Core ? 3 : 4;
    // 64 bits until checked: neither a table nor rows can wrap them.
    const std::uint64_t offset = std::uint64_t{fileHeaderSize} + layout.InfoSize +
                                 (layout.Masks ? 12 : 0) + f.ColorTable.size() * entrySize;
    const std::uint64_t pixelBytes = RowBytes(width, f.BitCount) * std::uint64_t(height);
    // The offset is tested first so that the subtraction cannot wrap. Passing also means that the
    // sum of both, the file's size, fits 32 bits. An 8-bit picture of 100 x 50 with 256 colours
    // has offset 14 + 40 + 1024 = 1078 and 5000 pixel bytes, 6078 in all.
    if (offset > UINT32_MAX || pixelBytes > UINT32_MAX - offset) throw EWriteError();
    layout.Entries = static_cast<std::uint32_t>(f.ColorTable.size());
    layout.Offset = static_cast<std::uint32_t>(offset);
    layout.PixelBytes = static_cast<std::uint32_t>(pixelBytes);
    return layout;
}

void PutInfoHeader(std::vector<std::uint8_t>& out, const TPixelFormat& f, const TFileLayout& l,
                   int width, int height) {
    PutLe32(out, l.InfoSize);
    if (l.Core) {
        // PutLe16 drops higher bits silently; LayoutOf chose this header only for sides that fit.
        PutLe16(out, static_cast<std::uint32_t>(width));
        PutLe16(out, static_cast<std::uint32_t>(height));
        PutLe16(out, 1);
        PutLe16(out, static_cast<std::uint32_t>(f.BitCount));
        return;
    }
    PutLe32(out, static_cast<std::uint32_t>(width));
    // A negative height tells a reader that the first row in the file is the top one.
    PutLe32(out, static_cast<std::uint32_t>(f.TopDown ? -height : height));
    PutLe16(out, 1);
    PutLe16(out, static_cast<std::uint32_t>(f.BitCount));
    // The enumerator's number goes into the file as it is, so renumbering TCompression would
    // change the format written.
    PutLe32(out, static_cast<std::uint32_t>(f.Compression));
    PutLe32(out, l.PixelBytes);
    PutLe32(out, static_cast<std::uint32_t>(f.XPelsPerMeter));
    PutLe32(out, static_cast<std::uint32_t>(f.YPelsPerMeter));
    PutLe32(out, l.Entries);
    PutLe32(out, f.ClrImportant);
}

constexpr std::uint64_t fileBlockBytes = std::uint64_t{1} << 20;

// The rows written in blocks of 1 MiB, but no more than the picture needs: a
// system call for every 1 MiB costs little beside the copies. The rows begin
// after the headers, and the first block is cut short so that every later
// one begins at a multiple of 1 MiB in the file: no write then starts or
// ends within a page of the system's cache (a row may span two blocks).
void WriteRows(const TBitmap& image, std::uint64_t offset, TOutputStream& out) {
    const TFileRows rows(image);
    const std::uint64_t total = rows.Bytes(), phase = offset % fileBlockBytes;
    // Where block i begins among the rows' bytes: at i MiB of the file, less
    // the headers (the first block at the rows' start).
    const auto blockStart = [&](std::size_t i) {
        return std::min(total, std::max(i * fileBlockBytes, phase) - phase);
    };
    RunBlocks({
        .Blocks = static_cast<std::size_t>((phase + total + fileBlockBytes - 1) / fileBlockBytes),
        .BlockBytes = static_cast<std::size_t>(std::min(fileBlockBytes, total)),
        .Make =
            [&](std::size_t i, std::uint8_t* room) {
                const auto count = static_cast<std::size_t>(blockStart(i + 1) - blockStart(i));
                rows.Copy(blockStart(i), count, room);
                return count;
            },
        .Use = [&](const std::uint8_t* bytes, std::size_t count) { out.Write(bytes, count); },
    });
}

} // namespace

std::vector<std::uint8_t> BmpHeaders(const TPixelFormat& f, int width, int height) {
    const TFileLayout layout = LayoutOf(f, width, height);
    std::vector<std::uint8_t> out = {'B', 'M'};
    // Cannot wrap, as LayoutOf has checked this very sum.
    PutLe32(out, layout.Offset + layout.PixelBytes);
    PutLe32(out, 0); // two reserved words
    PutLe32(out, layout.Offset);
    PutInfoHeader(out, f, layout, width, height);
    if (layout.Masks) {
        PutLe32(out, f.Masks.Red);
        PutLe32(out, f.Masks.Green);
        PutLe32(out, f.Masks.Blue);
    }
    for (const TRgbQuad& q : f.ColorTable) {
        out.insert(out.end(), {q.Blue, q.Green, q.Red});
        // The fourth byte exists only in the tables of the 40-byte header; LayoutOf counted 3 or 4
        // bytes an entry by the same flag.
        if (!layout.Core) out.push_back(0);
    }
    return out;
}

void WriteBitmap(const TBitmap& image, TOutputStream& out) {
    if (const auto& fileBytes = image.SourceFileBytes()) {
        out.Write(fileBytes->data(), fileBytes->size());
        return;
    }
    if (image.Empty()) return;
    // Checked before the first byte, so that a picture too large for the
    // format leaves nothing behind.
    const std::vector<std::uint8_t> headers =
        BmpHeaders(image.Format(), image.Width(), image.Height());
    out.Write(headers.data(), headers.size());
    WriteRows(image, headers.size(), out);
}
