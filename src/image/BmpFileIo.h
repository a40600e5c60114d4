// Bitmap files by path: the reading and writing of BmpStreamIo.h over the file
// streams.
#pragma once

#include "base/FileName.h"
#include "base/FileStreams.h"
#include "image/Bitmap.h"

// Reads the whole file, allowing others to read it meanwhile. Raises
// EFOpenError when it cannot be opened, and what ReadBitmap raises.
TBitmap LoadBitmapFile(const TFileName& path);

// Writes the image into the file, which it replaces only once every byte is
// written: a failure leaves the file that was there. Waits for another
// program that holds the file open pause through waiting.
void SaveBitmapFile(const TBitmap& image, const TFileName& path, TSaveWaiting waiting = {});
