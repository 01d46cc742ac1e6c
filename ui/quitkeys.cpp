/*
 * Decides by place which keys quit, and holds one pending quit key in an atomic, where 0 means no
 * request.
 */
#include "ui/quitkeys.h"

#include "console/keys.h"

#include <atomic>

namespace {
std::atomic<int> requestedKey{0};
} // namespace

bool isQuitKey(int key, QuitScope where) {
    switch (key) {
    case keys::ctrl('X'):
    case keys::AltA:
    case keys::AltX:
        return true;
    case 'Q':
    case 'X':
    case 'q':
    case 'x':
        return where != QuitScope::field;
    case keys::AltQ:
        return where == QuitScope::view;
    default:
        return false;
    }
}

void requestQuit(int key) {
    int none = 0;
    // Stores only over 0, so a later key cannot replace the first.
    requestedKey.compare_exchange_strong(none, key);
}

int quitRequested() {
    return requestedKey != 0 ? 1 : 0;
}

int quitKey() {
    // Read once, so a clear in between cannot make this return 0.
    int key = requestedKey;
    return key != 0 ? key : keys::Esc;
}

void clearQuitRequest() {
    requestedKey = 0;
}
