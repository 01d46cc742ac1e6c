// Connects the style and syntax modules to the loaded files and the renderer
// through the hook table of stylehooks.h.
//
// The table is filled before main runs (a static initializer of this
// module), so every program and test that links the viewer's modules gets
// styles for its buffers; connectStyleHooks fills it again (harmless) and is
// what the start-up calls to make the dependency visible. All hooks are set
// together.
//
// Threads: main thread only.
#pragma once

void connectStyleHooks();
