#include <algorithm>
#include <cstring>
#include <new>

#include "base/Errors.h"
#include "image/BmpStreamIo.h"
#include "image/ByteOrder.h"
#include "image/InfoHeader.h"
#include "image/PixelCodec.h"
#include "image/RleDecoder.h"

namespace {

// Reads through a buffer, so that small header fields and narrow rows do not
// each cost a system call, and knows where in the file it is.
class TByteReader {
public:
    explicit TByteReader(TInputStream& in) : FIn(in), FSize(in.Size()), FBuffer(1 << 16) {}

    // The size is taken once, when the reader is made, and the later bounds checks compare against
    // that value.
    std::uint64_t Size() const { return FSize; }
    std::uint64_t Position() const { return FPosition; }
    // Gives 0 instead of wrapping to a huge number when the position is past the end.
    std::uint64_t Remaining() const { return FPosition < FSize ? FSize - FPosition : 0; }

    // Up to count bytes; fewer only at the end of the file.
    std::size_t ReadSome(void* to, std::size_t count) {
        auto* bytes = static_cast<std::uint8_t*>(to);
        // What is buffered goes out first, so the buffer is empty whenever the stream itself is
        // read below. With 1000 bytes buffered and 5000 wanted, 4000 are left, which is under
        // directReadSize, so the buffer is refilled and the rest copied from it.
        std::size_t done = TakeBuffered(bytes, count);
        // Large reads (pixel rows, mostly) go straight to their place.
        if (done < count && count - done >= directReadSize) {
            done += FIn.Read(bytes + done, count - done);
        } else if (done < count) {
            FEnd = FIn.Read(FBuffer.data(), FBuffer.size());
            FBegin = 0;
            done += TakeBuffered(bytes + done, count - done);
        }
        // FPosition counts the bytes handed out, not those fetched: the stream stands FEnd -
        // FBegin bytes further on.
        FPosition += done;
        return done;
    }
    void ReadExact(void* to, std::size_t count) {
        if (ReadSome(to, count) != count) throw EReadError();
    }
    void SkipTo(std::uint64_t position) {
        // Wraps for a position behind the current one, so the test below compares the positions
        // before it uses this.
        const std::uint64_t ahead = position - FPosition;
        if (position >= FPosition && ahead <= FEnd - FBegin) {
            // The target is already buffered, so dropping the bytes before it is enough and the
            // stream stays where it is.
            FBegin += static_cast<std::size_t>(ahead);
        } else {
            FIn.Seek(position);
            // The buffered bytes belong to the old place; kept, they would be handed out as if
            // they came from the new one.
            FBegin = FEnd = 0;
        }
        FPosition = position;
    }

private:
    std::size_t TakeBuffered(std::uint8_t* to, std::size_t count) {
        const std::size_t n = std::min(count, FEnd - FBegin);
        std::memcpy(to, FBuffer.data() + FBegin, n);
        FBegin += n;
        return n;
    }

    static constexpr std::size_t directReadSize = 4096;
    TInputStream& FIn;
    std::uint64_t FSize;
    std::vector<std::uint8_t> FBuffer;
    std::size_t FBegin = 0, FEnd = 0;
    std::uint64_t FPosition = 0;
};

constexpr std::uint32_t coreHeaderSize = 12;
constexpr std::size_t largestHeaderRead = 124; // the fields of the largest header we know

// The header's bytes, as far as we know its fields, go through the one
// decoder; the rest of a longer header is passed over.
TInfoHeader ReadInfoHeader(TByteReader& r) {
    std::uint8_t field[largestHeaderRead];
    r.ReadExact(field, 4);
    const std::uint32_t size = Le32(field);
    if (size == coreHeaderSize) {
        r.ReadExact(field + 4, coreHeaderSize - 4);
        return DecodeInfoHeader(field);
    }
    if (!IsReadableHeaderSize(size)) throw EInvalidGraphic();
    if (size - 4 > r.Remaining()) throw EReadError();
    const std::size_t kept = std::min<std::size_t>(size, largestHeaderRead);
    r.ReadExact(field + 4, kept - 4);
    r.SkipTo(r.Position() + (size - kept));
    return DecodeInfoHeader(field);
}

void Validate(const TInfoHeader& h) {
    if (!DescribesABitmap(h.Fields())) throw EInvalidGraphic();
}

// Where the colour table and the pixels are, and how many entries there are.
struct TLayout {
    std::uint32_t Entries = 0;     // the colour table's size
    std::uint32_t EntriesRead = 0; // those that lie before the pixels
    std::uint32_t EntrySize = 4;
    std::uint64_t PixelStart = 0;
};

// The pixels start where the file header says when that is a place inside
// the file at or past the end of the headers and masks; a table that would
// run into them keeps only the entries before them. Otherwise the pixels
// follow the table.
TLayout LayoutOf(const TInfoHeader& h, std::uint32_t dataOffset, std::uint64_t tableStart,
                 std::uint64_t fileSize) {
    TLayout layout;
    layout.EntrySize = h.Core() ? 3 : 4;
    layout.Entries = TableEntries(h.Fields());
    layout.EntriesRead = layout.Entries;
    layout.PixelStart = tableStart + std::uint64_t{layout.Entries} * layout.EntrySize;
    if (dataOffset < fileSize && dataOffset >= tableStart) {
        layout.PixelStart = dataOffset;
        layout.EntriesRead = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(layout.Entries, (dataOffset - tableStart) / layout.EntrySize));
    }
    return layout;
}

std::vector<TRgbQuad> ReadColorTable(TByteReader& r, const TLayout& layout) {
    std::vector<TRgbQuad> table(layout.Entries); // entries not read stay black
    std::uint8_t entry[4];
    for (std::uint32_t i = 0; i < layout.EntriesRead; ++i) {
        // Core entries have 3 bytes. The fourth byte of the others is read to keep in step but
        // dropped.
        r.ReadExact(entry, layout.EntrySize);
        table[i] = {entry[0], entry[1], entry[2], 0};
    }
    return table;
}

// Called before the image is made, so that a picture over the limit costs no pixel memory.
void CheckPixelBytes(std::uint64_t bytes, const TBmpReadLimits& limits) {
    if (bytes > limits.MaxPixelBytes) throw EOutOfMemory();
}

TPixelFormat FormatOf(const TInfoHeader& h, std::vector<TRgbQuad> table) {
    TPixelFormat format;
    format.BitCount = h.BitCount;
    if (h.BitFields()) {
        format.Compression = TCompression::BitFields;
        format.Masks = h.Masks;
    }
    format.ColorTable = std::move(table);
    format.XPelsPerMeter = h.XPelsPerMeter;
    format.YPelsPerMeter = h.YPelsPerMeter;
    format.ClrImportant = h.ClrImportant;
    format.Os2Core = h.Core();
    format.TopDown = h.Height < 0;
    return format;
}

// Rows into the image in large reads; what the file does not hold stays 0. A
// top-down file's rows lie as the image's do, and a band's rows go straight
// to their place in one read. A bottom-up file's go through a block of about
// 512 KiB (which stays in the processor's second-level cache) and are put in
// place from there: reading the file a row at a time cost a system call a
// row, which took longer than the copies do.
void ReadRows(TByteReader& r, TBitmap& image, std::uint64_t dataLength, bool topDown) {
    constexpr std::size_t blockBytes = std::size_t{1} << 19;
    std::uint64_t budget = std::min(dataLength, r.Remaining());
    const int height = image.Height();
    const auto stride = static_cast<std::size_t>(RowBytes(image.Width(), image.Format().BitCount));
    const bool inPlace = topDown && image.Stride() == stride;
    std::vector<std::uint8_t> block;
    if (!inPlace)
        block.resize(std::clamp<std::size_t>(blockBytes / stride, 1, std::size_t(height)) * stride);
    for (int i = 0; i < height;) {
        const int rows = inPlace ? std::min(height - i, image.RowsInBandFrom(i))
                                 : std::min(height - i, static_cast<int>(block.size() / stride));
        std::uint8_t* const to = inPlace ? image.MutableScanLine(i) : block.data();
        const std::size_t bytes = std::size_t(rows) * stride;
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, budget));
        const std::size_t got = wanted > 0 ? r.ReadSome(to, wanted) : 0;
        std::memset(to + got, 0, bytes - got);
        budget = got < wanted ? 0 : budget - got;
        for (int k = 0; !inPlace && k < rows; ++k) {
            const int y = topDown ? i + k : height - 1 - (i + k);
            std::memcpy(image.MutableScanLine(y), to + std::size_t(k) * stride, stride);
        }
        i += rows;
    }
}

std::shared_ptr<std::vector<std::uint8_t>> WholeFile(TByteReader& r) {
    // Tested before the cast to size_t, which would cut a larger size short where size_t has 32
    // bits.
    if (r.Size() > static_cast<std::uint64_t>(PTRDIFF_MAX)) throw EOutOfMemory();
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    try {
        bytes->resize(static_cast<std::size_t>(r.Size()));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    // The headers and table have been consumed by now, but the copy must begin with the file's
    // first byte to be saved back whole.
    r.SkipTo(0);
    r.ReadExact(bytes->data(), bytes->size());
    return bytes;
}

// Run-length files: decoded into the display's format, pixels the codes skip
// black, the file's bytes kept with the image.
TBitmap ReadRunLength(TByteReader& r, const TInfoHeader& h, const std::vector<TRgbQuad>& table,
                      std::uint64_t pixelStart, const TBmpReadLimits& limits) {
    CheckPixelBytes(RowBytes(h.Width, 32) * std::uint64_t(h.Rows()), limits);
    TBitmap image(DisplayPixelFormat(), h.Width, h.Rows());
    TPixelFormat indexed;
    indexed.BitCount = h.BitCount;
    indexed.ColorTable = table;
    const TPixelCodec from(indexed), to(DisplayPixelFormat());
    // Each index the depth allows, 16 or 256 of them, is converted once to the display's raw
    // value, so the decoder needs no colour conversion for each pixel.
    std::vector<std::uint32_t> rawOfIndex;
    for (std::uint32_t i = 0; i < (1u << h.BitCount); ++i)
        rawOfIndex.push_back(to.RawOf(from.ColorOf(i)));

    const auto file = WholeFile(r);
    // Held to the file's size, so that the subtraction for the length cannot wrap.
    const std::size_t start =
        static_cast<std::size_t>(std::min<std::uint64_t>(pixelStart, file->size()));
    std::size_t length = file->size() - start;
    // The header's byte count can shorten the data, keeping trailing bytes out of the decoding,
    // but cannot extend it past the file.
    if (h.SizeImage != 0) length = std::min<std::size_t>(length, h.SizeImage);
    DecodeRle(std::span(file->data() + start, length), h.BitCount, rawOfIndex, image);
    image.AttachSourceFileBytes(file);
    return image;
}

} // namespace

TBitmap ReadBitmap(TInputStream& in, const TBmpReadLimits& limits) {
    TByteReader r(in);
    if (r.Size() == 0) return TBitmap();
    std::uint8_t fileHeader[14];
    r.ReadExact(fileHeader, sizeof fileHeader);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') throw EInvalidGraphic();
    const std::uint32_t dataOffset = Le32(fileHeader + 10);

    TInfoHeader h = ReadInfoHeader(r);
    Validate(h);
    if (h.MasksAfter()) {
        std::uint8_t masks[12];
        r.ReadExact(masks, sizeof masks);
        h.Masks = DecodeMasks(masks);
    }
    if (h.BitFields() && !MasksHaveEveryChannel(h.Masks)) throw EInvalidGraphic();
    const TLayout layout = LayoutOf(h, dataOffset, r.Position(), r.Size());
    std::vector<TRgbQuad> table = ReadColorTable(r, layout);
    if (h.RunLength()) return ReadRunLength(r, h, table, layout.PixelStart, limits);

    const std::uint64_t pixelBytes = RowBytes(h.Width, h.BitCount) * std::uint64_t(h.Rows());
    CheckPixelBytes(pixelBytes, limits);
    TBitmap image(FormatOf(h, std::move(table)), h.Width, h.Rows(), TInitialPixels::Undefined);
    r.SkipTo(layout.PixelStart);
    ReadRows(r, image,
             h.SizeImage != 0 ? std::min<std::uint64_t>(h.SizeImage, pixelBytes) : pixelBytes,
             h.Height < 0);
    return image;
}
