// Export macro of brelib10: everything not marked BRE_API stays inside the
// shared library (it is built with hidden visibility).
#pragma once

#define BRE_API __attribute__((visibility("default")))
