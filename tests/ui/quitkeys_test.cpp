/*
 * Checks which keys quit in each of three scopes, and that a pending request keeps its first key.
 */
#include "ui/quitkeys.h"

#include "console/keys.h"

#include <gtest/gtest.h>

namespace {

TEST(QuitKeys, EachScopeHasItsOwnSet) {
    struct {
        int key;
        // The sets are nested: a key that quits in a field also quits in a list, and a list key
        // also in a view.
        bool field, list, view;
    } cases[] = {
        {keys::ctrl('X'), true, true, true},
        {keys::AltA, true, true, true},
        {keys::AltX, true, true, true},
        {'q', false, true, true},
        {'X', false, true, true},
        {keys::AltQ, false, false, true},
        {keys::Esc, false, false, false},
        {'a', false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(isQuitKey(c.key, QuitScope::field), c.field);
        EXPECT_EQ(isQuitKey(c.key, QuitScope::list), c.list);
        EXPECT_EQ(isQuitKey(c.key, QuitScope::view), c.view);
    }
}

TEST(QuitKeys, TheFirstRequestWinsUntilCleared) {
    // The request outlives a single call, so anything left pending must go before the empty state
    // is checked.
    clearQuitRequest();
    EXPECT_EQ(quitRequested(), 0);
    EXPECT_EQ(quitKey(), keys::Esc);
    requestQuit(keys::AltX);
    requestQuit('q');
    EXPECT_EQ(quitRequested(), 1);
    EXPECT_EQ(quitKey(), keys::AltX);
    clearQuitRequest();
    EXPECT_EQ(quitRequested(), 0);
}

} // namespace
