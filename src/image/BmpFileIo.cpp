#include "image/BmpFileIo.h"

#include "base/FileStreams.h"
#include "image/BmpStreamIo.h"

TBitmap LoadBitmapFile(const std::filesystem::path& path) {
    const auto in = OpenFileForReading(path);
    return ReadBitmap(*in);
}

void SaveBitmapFile(const TBitmap& image, const std::filesystem::path& path) {
    TReplacingFile file(path);
    WriteBitmap(image, file);
    file.Commit();
}
