#include "image/MarginTrim.h"

#include <algorithm>
#include <cstddef>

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

namespace {

// Rows read upwards one at a time each start a new stream of reads below the
// last, which the processor's prefetching does not follow: that takes about
// twice as long as reading forwards. So the bottom margin is read upwards in
// runs of rows of about this size, each run forwards; at most one run more
// than the margin is read.
constexpr std::size_t bottomRunBytes = std::size_t{1} << 20;

// The last row that is not blank, or -1.
int LastRowNotBlank(const TBitmap& work, const TMarginScan& scan) {
    const std::size_t rowBytes = std::max<std::size_t>(1, work.Stride());
    const int runRows = int(std::max<std::size_t>(1, bottomRunBytes / rowBytes));
    for (int end = work.Height(); end > 0; end -= runRows) {
        int last = -1;
        for (int y = std::max(0, end - runRows); y < end; ++y)
            if (!scan.RowIsBlank(y)) last = y;
        if (last >= 0) return last;
    }
    return -1;
}

} // namespace

// Finds the four bounds first, reading the margin pixels row by row in memory
// order, then crops once: the cost follows the margin, not margin x area.
void TrimBlankMargins(TBitmap& work) {
    const TMarginScan scan(work);
    const int bottom = LastRowNotBlank(work, scan);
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
