/*
 * Checks how a key press moves the selection in a listing laid out in columns, and how the view
 * scrolls to keep it visible. Entries run down each column, so entry i stands in column i / R. The
 * calls change the ListLayout in place, and moveSelection also returns how much must be repainted.
 * In these cases none leaves the layout alone, mark keeps the first column, and redraw covers
 * every scroll as well as some moves that keep the view.
 */
#include "filemanager/selection.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace {

// 51 entries in columns of 22, two columns on screen.
constexpr int n = 51, R = 22, V = 2;

struct Case {
    const char* what;
    int key;
    int current, first; // before
    int wantCurrent, wantFirst;
    SelectionMove move;
};

TEST(MoveSelection, FollowsTheKeyTable) {
    using M = SelectionMove;
    // With 51 entries of 22 rows the last column is 2 and holds only 44 to 50, so two visible
    // columns allow a first column of at most 1. Right from 43 would reach 65 and stops at 50,
    // while Right from 45 is already in the last column and does nothing. End in view 0 goes first
    // to 43, the last cell of column 1.
    const Case cases[] = {
        {"up at the top", keys::Up, 0, 0, 0, 0, M::none},
        {"up inside", keys::Up, 5, 0, 4, 0, M::mark},
        {"up past the left edge", keys::Up, 22, 1, 21, 0, M::redraw},
        {"down at the end", keys::Down, 50, 1, 50, 1, M::none},
        {"down into the next visible column", keys::Down, 21, 0, 22, 0, M::mark},
        {"down past the right edge", keys::Down, 43, 0, 44, 1, M::redraw},
        {"left in the first column", keys::Left, 21, 0, 21, 0, M::none},
        {"left scrolls", keys::Left, 30, 1, 8, 0, M::redraw},
        {"right into a short last column", keys::Right, 43, 1, 50, 1, M::mark},
        {"right scrolls", keys::Right, 30, 0, 50, 1, M::redraw},
        {"right with no further column", keys::Right, 45, 1, 45, 1, M::none},
        {"pgup", keys::PgUp, 30, 1, 8, 0, M::redraw},
        {"pgup at the top", keys::PgUp, 0, 0, 0, 0, M::none},
        {"pgdn", keys::PgDn, 3, 0, 25, 1, M::redraw},
        {"pgdn into the last column keeps the view", keys::PgDn, 25, 1, 47, 1, M::redraw},
        {"pgdn past the end stops at the last", keys::PgDn, 40, 1, 50, 1, M::redraw},
        {"home to the top of the view", keys::Home, 30, 1, 22, 1, M::mark},
        {"home again to the first", keys::Home, 22, 1, 0, 0, M::redraw},
        {"end to the bottom of the view", keys::End, 3, 0, 43, 0, M::mark},
        {"end again to the last", keys::End, 43, 0, 50, 1, M::redraw},
        {"end at the last", keys::End, 50, 1, 50, 1, M::none},
        {"another key", keys::F2, 7, 0, 7, 0, M::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListLayout l{c.current, c.first, R, V};
        EXPECT_EQ(moveSelection(c.key, n, l), c.move);
        EXPECT_EQ(l.current, c.wantCurrent);
        EXPECT_EQ(l.firstColumn, c.wantFirst);
        // Whatever the key, the selection ends up on screen.
        int column = l.current / R;
        EXPECT_GE(column, l.firstColumn);
        EXPECT_LT(column, l.firstColumn + V);
    }
}

TEST(MoveSelection, EndOnAShortListingSelectsTheLast) {
    // Ten entries end before the bottom of the view at 43, so End goes straight to 9, and redraw
    // is expected although the first column stays 0.
    ListLayout l{2, 0, R, V};
    EXPECT_EQ(moveSelection(keys::End, 10, l), SelectionMove::redraw);
    EXPECT_EQ(l.current, 9);
    EXPECT_EQ(l.firstColumn, 0);
}

TEST(MoveSelection, EmptyListingAndOneRowColumns) {
    // An empty listing has -1 as its current entry, and a key must not turn that into an index.
    ListLayout empty{-1, 0, R, V};
    EXPECT_EQ(moveSelection(keys::Down, 0, empty), SelectionMove::none);
    EXPECT_EQ(empty.current, -1);
    // A screen with one list row: every entry is its own column.
    ListLayout l{0, 0, 1, 2};
    // Entry 1 is column 1, still within the visible 0 and 1; entry 2 is not, so the second press
    // scrolls by one.
    EXPECT_EQ(moveSelection(keys::Down, 5, l), SelectionMove::mark);
    EXPECT_EQ(moveSelection(keys::Down, 5, l), SelectionMove::redraw);
    EXPECT_EQ(l.current, 2);
    EXPECT_EQ(l.firstColumn, 1);
}

TEST(BringIntoView, ScrollsToTheSelectionAfterAResize) {
    ListLayout l{50, 0, 10, 3}; // column 5
    // Scrolling goes only as far as needed: first column 3 shows 3 to 5, with column 5 at the
    // right edge.
    EXPECT_TRUE(bringIntoView(l));
    EXPECT_EQ(l.firstColumn, 3);
    l.current = 0;
    EXPECT_TRUE(bringIntoView(l));
    EXPECT_EQ(l.firstColumn, 0);
    // The selection is already visible, so false reports that nothing moved.
    EXPECT_FALSE(bringIntoView(l));
}

} // namespace
