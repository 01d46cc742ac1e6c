// Moving the file manager's selection bar over a listing laid out in columns
// that fill top to bottom: entry i lies in column i / rowsPerColumn, row
// i mod rowsPerColumn, and visibleColumns columns from firstColumn on are on
// screen.
//
// The arithmetic only: the caller recolours or redraws as the result says.
#pragma once

struct ListLayout {
    int current;        // selected entry, 0-based
    int firstColumn;    // leftmost column on screen
    int rowsPerColumn;  // >= 1
    int visibleColumns; // >= 1
};

enum class SelectionMove {
    none,   // nothing changed
    mark,   // the selection moved inside the columns on screen
    redraw, // the columns scrolled: the whole list must be drawn again
};

// Applies one of Up, Down, Left, Right, PgUp, PgDn, Home, End (console/keys.h)
// over `count` entries. Any other key, and an empty listing, change nothing.
SelectionMove moveSelection(int key, int count, ListLayout& layout);

// Scrolls the columns so that the selection is on screen; true when
// firstColumn changed.
bool bringIntoView(ListLayout& layout);
