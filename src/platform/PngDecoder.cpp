#include "platform/PngDecoder.h"

#include <windows.h>

#include <wincodec.h>
#include <wrl/client.h>

#include <limits>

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

ComPtr<IWICBitmapSource> PremultipliedFrame(IWICImagingFactory& factory, IWICStream& stream) {
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    if (Succeeded(factory.CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder)) &&
        Succeeded(decoder->Initialize(&stream, WICDecodeMetadataCacheOnDemand)) &&
        Succeeded(decoder->GetFrame(0, &frame)) &&
        Succeeded(factory.CreateFormatConverter(&converter)) &&
        Succeeded(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                        WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom)))
        return converter;
    return nullptr;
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
    const ComPtr<IWICBitmapSource> source = PremultipliedFrame(*factory.Get(), *stream.Get());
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
