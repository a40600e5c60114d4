#include "image/BmpFileIo.h"

#include "base/FileStreams.h"
#include "image/BmpStreamIo.h"

TBitmap LoadBitmapFile(const TFileName& path) {
    const auto in = OpenFileForReading(path);
    return ReadBitmap(*in);
}

void SaveBitmapFile(const TBitmap& image, const TFileName& path, TSaveWaiting waiting) {
    TReplacingFile file(path, std::move(waiting));
    try {
        WriteBitmap(image, file);
        file.Commit();
    } catch (...) {
        // Said here, while an error can still be raised: where the save
        // cannot be undone, the user learns which file holds the old picture
        // rather than why the writing stopped.
        file.Abandon();
        throw;
    }
}
