#include "image/MarginTrim.h"

#include <algorithm>
#include <cstddef>

#include "image/ReferenceMatch.h"

namespace {

// Calls visit(y, row, rows) for the rows [from, to) in order, a band's rows
// (one stride apart) at a time.
template <class Visit> void ForEachBand(const TBitmap& work, int from, int to, Visit visit) {
    for (int y = from; y < to;) {
        const int rows = std::min(to - y, work.RowsInBandFrom(y));
        visit(y, work.ScanLine(y), rows);
        y += rows;
    }
}

// Rows read upwards one at a time each start a new stream of reads below the
// last, which the processor's prefetching does not follow: that takes about
// twice as long as reading forwards. So the bottom margin is read upwards in
// runs of rows of about this size, each run forwards; at most one run more
// than the margin is read.
constexpr std::size_t bottomRunBytes = std::size_t{1} << 20;

// The last row that is not blank, or -1.
int LastRowNotBlank(const TBitmap& work, const TReferenceMatch& match) {
    const std::size_t rowBytes = std::max<std::size_t>(1, work.Stride());
    const int runRows = int(std::max<std::size_t>(1, bottomRunBytes / rowBytes));
    const int width = work.Width();
    for (int end = work.Height(); end > 0; end -= runRows) {
        int last = -1;
        ForEachBand(work, std::max(0, end - runRows), end,
                    [&](int y, const std::uint8_t* row, int rows) {
                        const int r = match.LastRowDiffering(row, work.Stride(), rows, width);
                        if (r >= 0) last = y + r;
                    });
        if (last >= 0) return last;
    }
    return -1;
}

} // namespace

// Finds the four bounds first, reading the margin pixels row by row in memory
// order, then crops once: the cost follows the margin, not margin x area.
void TrimBlankMargins(TBitmap& work) {
    if (work.Empty()) {
        work.Crop(0, 0, 0, 0);
        return;
    }
    const TReferenceMatch match(work.Format(), work.Pixel(0, 0));
    const int bottom = LastRowNotBlank(work, match);
    if (bottom < 0) {
        work.Crop(0, 0, 0, 0);
        return;
    }
    const int width = work.Width();
    int top = -1; // found at bottom at the latest
    ForEachBand(work, 0, bottom + 1, [&](int y, const std::uint8_t* row, int rows) {
        if (top >= 0) return;
        const int r = match.FirstRowDiffering(row, work.Stride(), rows, width);
        if (r < rows) top = y + r;
    });
    int left = width, right = -1;
    ForEachBand(work, top, bottom + 1, [&](int, const std::uint8_t* row, int rows) {
        match.WidenContent(row, work.Stride(), rows, width, left, right);
    });
    work.Crop(left, top, right - left + 1, bottom - top + 1);
}
