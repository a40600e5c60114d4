// Trimming: cuts away every outer row and column whose pixels all have the
// colour of the top-left pixel, the reference colour.
#pragma once

#include "image/Bitmap.h"
#include "image/ReferenceMatch.h"

// Trims work in place to the smallest rectangle holding every pixel whose
// colour differs from the reference colour, read once from (0, 0). This is
// what removing blank rows from the bottom, then blank columns from the
// right, then rows from the top, then columns from the left gives, one at a
// time. A picture with no such pixel (all margin, or already empty) becomes
// 0 x 0: once every row is gone, a column of no pixels counts as blank.
void TrimBlankMargins(TBitmap& work);

// The blank tests of one trimming: they see the working image and the
// reference colour read from its (0, 0) when the scan was made.
class TMarginScan {
public:
    explicit TMarginScan(const TBitmap& work);

    ColorValue Reference() const { return FReference; }
    // Every pixel of row y over the current width has the reference colour.
    bool RowIsBlank(int y) const;
    // Every pixel of column x over the current height has the reference colour.
    bool ColumnIsBlank(int x) const;
    // The first x in [from, to) of row y with another colour, or to.
    int FirstDifferingInRow(int y, int from, int to) const;
    // The last x in [from, to) of row y with another colour, or from - 1.
    int LastDifferingInRow(int y, int from, int to) const;

private:
    const TBitmap& FWork;
    ColorValue FReference;
    TReferenceMatch FMatch;
};
