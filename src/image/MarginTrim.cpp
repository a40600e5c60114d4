#include "image/MarginTrim.h"

TMarginScan::TMarginScan(const TBitmap& work)
    : FWork(work), FReference(work.Pixel(0, 0)), FMatch(work.Format(), FReference) {}

bool TMarginScan::RowIsBlank(int y) const {
    return FirstDifferingInRow(y, 0, FWork.Width()) == FWork.Width();
}

bool TMarginScan::ColumnIsBlank(int x) const {
    for (int y = 0; y < FWork.Height(); ++y)
        if (FirstDifferingInRow(y, x, x + 1) == x) return false;
    return true;
}

int TMarginScan::FirstDifferingInRow(int y, int from, int to) const {
    if (FWork.Empty()) return to;
    return FMatch.FirstDiffering(FWork.ScanLine(y), from, to);
}

int TMarginScan::LastDifferingInRow(int y, int from, int to) const {
    if (FWork.Empty()) return from - 1;
    return FMatch.LastDiffering(FWork.ScanLine(y), from, to);
}

// Finds the four bounds first, reading the margin pixels row by row in memory
// order, then crops once: the cost follows the margin, not margin x area.
void TrimBlankMargins(TBitmap& work) {
    const TMarginScan scan(work);
    int bottom = work.Height() - 1;
    while (bottom >= 0 && scan.RowIsBlank(bottom)) --bottom;
    if (bottom < 0) {
        work.Crop(0, 0, 0, 0);
        return;
    }
    int top = 0;
    while (scan.RowIsBlank(top)) ++top; // stops at bottom at the latest
    const int width = work.Width();
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        left = scan.FirstDifferingInRow(y, 0, left);
        right = scan.LastDifferingInRow(y, right + 1, width);
    }
    work.Crop(left, top, right - left + 1, bottom - top + 1);
}
