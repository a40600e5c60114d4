// The trimming as its passes read, one row or column at a time through pixel
// reads, resizes and drawing the image onto itself. Slow on purpose: it is
// the oracle the fast trimming is checked against.
#pragma once

#include "image/Bitmap.h"

void LiteralTrimBlankMargins(TBitmap& work);
