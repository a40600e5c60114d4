// Trimming: cuts away every outer row and column whose pixels all have the
// colour of the top-left pixel, the reference colour.
#pragma once

#include "image/Bitmap.h"

// Trims work in place to the smallest rectangle holding every pixel whose
// colour differs from the reference colour, read once from (0, 0). This is
// what removing blank rows from the bottom, then blank columns from the
// right, then rows from the top, then columns from the left gives, one at a
// time. A picture with no such pixel (all margin, or already empty) becomes
// 0 x 0: once every row is gone, a column of no pixels counts as blank.
void TrimBlankMargins(TBitmap& work);
