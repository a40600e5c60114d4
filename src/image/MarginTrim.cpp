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
// than the margin is read. Long enough that most of each run is read in
// several streams (StreamsApart): on the pictures of a dot, 4 MiB took about 4 %
// off 1 MiB natively and under Wine; 16 MiB, a whole smaller picture, cost
// more.
constexpr std::size_t bottomRunBytes = std::size_t{4} << 20;

// The first row in [from, to) that is not blank, or `to`.
int FirstRowNotBlank(const TBitmap& work, const TReferenceMatch& match, int from, int to) {
    int found = to;
    ForEachBand(work, from, to, [&](int y, const std::uint8_t* row, int rows) {
        if (found < to) return;
        const int r = match.FirstRowDiffering(row, work.Stride(), rows, work.Width());
        if (r < rows) found = y + r;
    });
    return found;
}

// The rows of content that the search for the last one finds: in the run of
// rows that holds the last, the first row with content there (Top), and the
// run's first row (RunStart), above which nothing has been read; Bottom is
// -1 where every row is blank.
struct TLowestContent {
    int RunStart, Top, Bottom;
};

// Within the run of rows that holds the last row with content, the rows
// after the first one with content are halved, the lower half searched
// first: a search that meets a row with content stops there, so that only a
// few content rows are read in part (a row read up to its first difference
// is read again for the content's columns), and no blank row is read twice.
TLowestContent LowestContent(const TBitmap& work, const TReferenceMatch& match) {
    const std::size_t rowBytes = std::max<std::size_t>(1, work.Stride());
    const int runRows = int(std::max<std::size_t>(1, bottomRunBytes / rowBytes));
    for (int end = work.Height(); end > 0; end -= runRows) {
        const int start = std::max(0, end - runRows);
        const int top = FirstRowNotBlank(work, match, start, end);
        if (top == end) continue;
        int last = top;
        // Row `last` has content, and none from `past` on has.
        for (int past = end; past - last > 1;) {
            const int half = last + (past - last) / 2;
            const int found = FirstRowNotBlank(work, match, half, past);
            if (found < past)
                last = found;
            else
                past = half;
        }
        return {start, top, last};
    }
    return {0, 0, -1};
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
    const TLowestContent lowest = LowestContent(work, match);
    const int bottom = lowest.Bottom;
    if (bottom < 0) {
        work.Crop(0, 0, 0, 0);
        return;
    }
    const int width = work.Width();
    // The rows of the lowest run above its first content row are blank, and
    // were read already: on the 24-bit picture of a dot, reading them again
    // (132 rows) was 2 % of all the trim read.
    int top = FirstRowNotBlank(work, match, 0, lowest.RunStart);
    if (top == lowest.RunStart) top = lowest.Top;
    int left = width, right = -1;
    ForEachBand(work, top, bottom + 1, [&](int, const std::uint8_t* row, int rows) {
        match.WidenContent(row, work.Stride(), rows, width, left, right);
    });
    work.Crop(left, top, right - left + 1, bottom - top + 1);
}
