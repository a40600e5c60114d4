#include "platform/PngDecoder.h"

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/Errors.h"
#include "image/OverWhite.h"
#include "image/PngHeader.h"

using Microsoft::WRL::ComPtr;

namespace {

// Every failure of the imaging component means the data cannot be decoded,
// except memory running out, which is the platform's error.
bool Succeeded(HRESULT result) {
    if (result == E_OUTOFMEMORY) throw EOutOfMemory();
    return SUCCEEDED(result);
}

ComPtr<IWICBitmapFrameDecode> FirstFrame(IWICImagingFactory& factory, IWICStream& stream) {
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (Succeeded(factory.CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder)) &&
        Succeeded(decoder->Initialize(&stream, WICDecodeMetadataCacheOnDemand)) &&
        Succeeded(decoder->GetFrame(0, &frame)))
        return frame;
    return nullptr;
}

ComPtr<IWICBitmapSource> Premultiplied(IWICImagingFactory& factory, IWICBitmapSource& frame) {
    ComPtr<IWICFormatConverter> converter;
    if (Succeeded(factory.CreateFormatConverter(&converter)) &&
        Succeeded(converter->Initialize(&frame, GUID_WICPixelFormat32bppPBGRA,
                                        WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom)))
        return converter;
    return nullptr;
}

// The indexed pixel format of a palette picture of the depth.
const GUID* IndexedFormat(std::uint8_t depth) {
    switch (depth) {
    case 1:
        return &GUID_WICPixelFormat1bppIndexed;
    case 2:
        return &GUID_WICPixelFormat2bppIndexed;
    case 4:
        return &GUID_WICPixelFormat4bppIndexed;
    case 8:
        return &GUID_WICPixelFormat8bppIndexed;
    default:
        return nullptr;
    }
}

// Whether every pixel of a palette picture points into its palette, read
// as the decoder hands the indices out, a band of rows at a time. A frame
// that does not hand them out as the file holds them cannot be checked.
bool IndicesInPalette(IWICBitmapFrameDecode& frame, const TPngHeader& header,
                      std::uint32_t entries) {
    WICPixelFormatGUID format{};
    const GUID* indexed = IndexedFormat(header.BitDepth);
    if (!indexed || !Succeeded(frame.GetPixelFormat(&format)) || format != *indexed) return false;
    const std::uint64_t rowBytes = (std::uint64_t{header.Width} * header.BitDepth + 31) / 32 * 4;
    const std::uint64_t bandRows = std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / rowBytes);
    std::vector<std::uint8_t> band;
    for (std::uint64_t y = 0; y < header.Height; y += bandRows) {
        const std::uint64_t rows = std::min<std::uint64_t>(bandRows, header.Height - y);
        band.resize(static_cast<std::size_t>(rowBytes * rows)); // a taken picture's rows fit
        const WICRect area{0, static_cast<INT>(y), static_cast<INT>(header.Width),
                           static_cast<INT>(rows)};
        if (!Succeeded(frame.CopyPixels(&area, static_cast<UINT>(rowBytes),
                                        static_cast<UINT>(band.size()), band.data())))
            return false;
        for (std::uint64_t row = 0; row < rows; ++row)
            if (!IndicesWithin(band.data() + static_cast<std::size_t>(row * rowBytes), header.Width,
                               header.BitDepth, entries))
                return false;
    }
    return true;
}

// The rows band by band, each band straight into the image's own rows.
bool CopyRows(IWICBitmapSource& source, TBitmap& image) {
    for (int y = 0; y < image.Height();) {
        const int rows = image.RowsInBandFrom(y);
        const WICRect band{0, y, image.Width(), rows};
        const auto stride = static_cast<UINT>(image.Stride());
        if (!Succeeded(source.CopyPixels(&band, stride, stride * static_cast<UINT>(rows),
                                         image.MutableScanLine(y))))
            return false;
        y += rows;
    }
    return true;
}

} // namespace

// A picture the program would refuse never reaches the decoder, which sizes
// its own copy by the header before anything of ours could look at it.
std::optional<TBitmap> DecodePng(const std::uint8_t* bytes, std::size_t size) {
    const std::optional<TPngHeader> header = ReadPngHeader(bytes, size);
    if (!header || !IsTakeablePng(*header) || size > std::numeric_limits<DWORD>::max())
        return std::nullopt;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    // The stream only reads the bytes, though its call takes them unqualified.
    if (!Succeeded(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&factory))) ||
        !Succeeded(factory->CreateStream(&stream)) ||
        !Succeeded(
            stream->InitializeFromMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(size))))
        return std::nullopt;
    const ComPtr<IWICBitmapFrameDecode> frame = FirstFrame(*factory.Get(), *stream.Get());
    if (!frame) return std::nullopt;
    // A palette picture is checked against its palette first: an index past
    // it makes the file an error, and the system's decoder would show what
    // lies past the palette in its memory.
    constexpr std::uint8_t paletteType = 3;
    if (header->ColorType == paletteType) {
        const std::optional<std::uint32_t> entries = PaletteEntries(bytes, size);
        if (!entries || !IndicesInPalette(*frame.Get(), *header, *entries)) return std::nullopt;
    }
    const ComPtr<IWICBitmapSource> source = Premultiplied(*factory.Get(), *frame.Get());
    UINT width = 0, height = 0;
    // The decoder's picture is the one the header described, or none.
    if (!source || !Succeeded(source->GetSize(&width, &height)) || width != header->Width ||
        height != header->Height)
        return std::nullopt;
    TBitmap image(DisplayPixelFormat(), static_cast<int>(width), static_cast<int>(height),
                  TInitialPixels::Undefined);
    if (!image.Empty() && !CopyRows(*source.Get(), image)) return std::nullopt;
    LayPremultipliedOverWhite(image);
    return image;
}
