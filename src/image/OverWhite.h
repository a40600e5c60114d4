// Pictures with transparency, laid over white as the canvas is white.
#pragma once

#include "image/Bitmap.h"

// The image holds 32-bit pixels as blue, green, red and alpha, the colours
// already multiplied by alpha (as decoders hand them out). Each pixel becomes
// the colour it shows over white, with its fourth byte 0 as in a bitmap of
// the display. Raises EProgramFault for an image of another bit count.
void LayPremultipliedOverWhite(TBitmap& image);
