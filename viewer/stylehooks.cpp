/*
 * Defines the styleHooks object at namespace scope, so it lasts until the program exits.
 */
#include "stylehooks.h"

StyleHooks styleHooks;
