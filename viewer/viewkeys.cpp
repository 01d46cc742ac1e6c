#include "viewkeys.h"

bool handleViewKey(FileBuffer& buffer, int key) {
    // Navigation, go-to, bookmarks and search are not part of this build;
    // see viewkeys.h.
    (void)buffer;
    (void)key;
    return false;
}
