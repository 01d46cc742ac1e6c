/*
 * Works out, for one navigation key, the newly selected entry and the leftmost column that goes
 * with it, changing both in the caller's layout. Arrow keys leave the scrolling to
 * scrollOneIfOutside, while the page keys shift the view themselves and let bringIntoView correct
 * it. A key that cannot move returns none before anything is changed.
 */
#include "filemanager/selection.h"

#include <algorithm>

#include "console/keys.h"

namespace {

// After a move that may leave the columns on screen: scroll by one column
// when the selection went past either edge.
SelectionMove scrollOneIfOutside(ListLayout& l) {
    const int R = l.rowsPerColumn, V = l.visibleColumns;
    // One step is enough because the callers move by at most one column from a selection already
    // on screen. With R 10 and firstColumn 1, Up from entry 10 gives 9, and 10 > 9 scrolls back.
    if (l.firstColumn * R > l.current) {
        --l.firstColumn;
        return SelectionMove::redraw;
    }
    if ((l.firstColumn + V) * R <= l.current) {
        ++l.firstColumn;
        return SelectionMove::redraw;
    }
    return SelectionMove::mark;
}

} // namespace

bool bringIntoView(ListLayout& l) {
    if (l.current < 0)
        return false;
    // Scrolls no further than needed: with 3 visible columns from column 1, column 5 gives 5 - 3 +
    // 1 = 3, so columns 3 to 5 show.
    int column = l.current / l.rowsPerColumn;
    int before = l.firstColumn;
    if (column < l.firstColumn)
        l.firstColumn = column;
    else if (column >= l.firstColumn + l.visibleColumns)
        l.firstColumn = std::max(0, column - l.visibleColumns + 1);
    return l.firstColumn != before;
}

SelectionMove moveSelection(int key, int n, ListLayout& l) {
    if (n <= 0)
        return SelectionMove::none;
    const int R = l.rowsPerColumn, V = l.visibleColumns;
    int& cur = l.current;
    int& F = l.firstColumn;
    switch (key) {
    case keys::Up:
        if (cur <= 0)
            return SelectionMove::none;
        --cur;
        return scrollOneIfOutside(l);
    case keys::Down:
        if (cur >= n - 1)
            return SelectionMove::none;
        ++cur;
        return scrollOneIfOutside(l);
    case keys::Left:
        if (cur - R < 0)
            return SelectionMove::none;
        cur -= R;
        return scrollOneIfOutside(l);
    case keys::Right:
        if (n <= (cur / R + 1) * R)
            return SelectionMove::none;
        cur = std::min(cur + R, n - 1);
        return scrollOneIfOutside(l);
    case keys::PgUp:
        if (cur <= 0)
            return SelectionMove::none;
        cur = std::max(0, cur - R);
        F = std::max(0, F - 1);
        bringIntoView(l);
        return SelectionMove::redraw;
    case keys::PgDn:
        if (cur >= n - 1)
            return SelectionMove::none;
        // May pass the last entry until the clamp below: with R 10 and 25 entries, 17 gives 27 in
        // the last column, so F is put back and cur ends at 24.
        cur += R;
        ++F;
        // The last column stays where the one before brought it.
        if (n <= (cur / R + 1) * R)
            --F;
        cur = std::min(cur, n - 1);
        F = std::max(F, 0);
        bringIntoView(l);
        return SelectionMove::redraw;
    case keys::Home:
        if (cur == 0)
            return SelectionMove::none;
        // Home works in two stages: first to the top of the leftmost visible column, then, when
        // already there, to entry 0.
        if (cur == F * R) {
            F = 0;
            cur = 0;
            return SelectionMove::redraw;
        }
        cur = F * R;
        return SelectionMove::mark;
    case keys::End:
        if (cur == n - 1)
            return SelectionMove::none;
        if (cur == (F + V) * R - 1) {
            cur = n - 1;
            F = std::max(0, (n - 1) / R - (V - 1));
            return SelectionMove::redraw;
        }
        cur = (F + V) * R - 1;
        if (cur > n - 1) {
            cur = n - 1;
            F = std::max(0, n / R - (V - 1));
            bringIntoView(l);
            return SelectionMove::redraw;
        }
        return SelectionMove::mark;
    default:
        return SelectionMove::none;
    }
}
