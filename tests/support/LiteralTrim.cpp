/*
 * Takes the top-left pixel's colour as the margin and strips blank rows and columns in four
 * passes: bottom, right, top, left. The checks read the image through a reference, so they follow
 * each resize. A wholly blank image ends as 0 x 0, since a column without rows counts as blank.
 */
#include "LiteralTrim.h"

namespace {

struct TLiteralTrim {
    TBitmap& Work;
    ColorValue Reference;

    bool RowIsBlank(int y) const {
        for (int x = 0; x < Work.Width(); ++x)
            if (Work.Pixel(x, y) != Reference) return false;
        return true;
    }
    bool ColumnIsBlank(int x) const {
        for (int y = 0; y < Work.Height(); ++y)
            if (Work.Pixel(x, y) != Reference) return false;
        return true;
    }
};

} // namespace

void LiteralTrimBlankMargins(TBitmap& work) {
    const TLiteralTrim t{work, work.Pixel(0, 0)};
    for (int y = work.Height() - 1; y >= 0; --y) {
        if (!t.RowIsBlank(y)) break;
        work.SetHeight(work.Height() - 1);
    }
    for (int x = work.Width() - 1; x >= 0; --x) {
        if (!t.ColumnIsBlank(x)) break;
        work.SetWidth(work.Width() - 1);
    }
    for (int n = work.Height(); n > 0; --n) {
        if (!t.RowIsBlank(0)) break;
        // Row 1 moves to row 0 and the last row is left doubled, so dropping the last row removes
        // the old top.
        work.Draw(0, -1, work);
        work.SetHeight(work.Height() - 1);
    }
    for (int n = work.Width(); n > 0; --n) {
        if (!t.ColumnIsBlank(0)) break;
        work.Draw(-1, 0, work);
        work.SetWidth(work.Width() - 1);
    }
}
