/*
 * Defines the one shared hook table, whose pointers all start null.
 */
#include "viewer/style/stylehooks.h"

StyleHooks styleHooks;
