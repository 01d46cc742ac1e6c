// The seam between the loaded files and their syntax styles.
//
// Buffers and the renderer never look inside a Style: every place where a
// style decides something calls one of these hooks. The style module
// connects them at start-up (connectStyleHooks in its own code fills the
// table); while a hook is null, no buffer gets a style (findStyleForFile is
// the only way a buffer obtains one), so the other hooks are never reached.
// Rule for the module that connects them: findStyleForFile may only be set
// together with all the others.
//
// Threads: main thread only.
#pragma once

#include "cstring.h"

struct Style;

// Integer fields of a Style that have a global counterpart or steer loading.
enum StyleField {
    styleForegndColor,
    styleBackgndColor,
    styleSelectedForegndColor,
    styleSelectedBackgndColor,
    styleBoldColor,
    styleUnderlineColor,
    styleBoldUnderlineColor,
    styleExpandTabs,
    styleHighBitFilter,
    styleTextWithLayout,
    styleTabWidth,
    styleDisplayMode,
    styleFilterEnabled,
    styleTopLineFormat,
    styleWordBreak,
    styleCharset, // -1: not set
};

// Receives one byte of a line being coloured: its index in the line, the
// byte to show and its foreground colour. Returns 0 when the line is full,
// which ends the colouring at once.
using StyleEmit = int (*)(void* context, int offset, char byte, int colour);

struct StyleHooks {
    // The style for a file name or path, or null.
    Style* (*findStyleForFile)(const CString& fileName) = nullptr;
    int (*field)(const Style& style, StyleField which) = nullptr;
    void (*setField)(Style& style, StyleField which, int value) = nullptr;
    const char* (*name)(const Style& style) = nullptr;
    // The filter command, with one "%s" for the file's full name; "" for none.
    const char* (*externalFilter)(const Style& style) = nullptr;
    // Syntax colouring is on for files of this style.
    bool (*syntaxActive)(const Style* style) = nullptr;

    // The analysis that runs inside the line-index pass of a buffer that is
    // not binary and whose style has syntax colouring. begin returns the
    // analysis state (and clears the style's word break); step is called for
    // every byte position p before the pass looks at it for line ends (it
    // may set the current line's state to 5) and returns how many of the
    // following bytes the pass must skip; lineEnd is called at a line end
    // when a next line exists, with the byte before the terminator (0 for an
    // empty line) and the next line's layout state, and returns that line's
    // start state; end frees the state.
    void* (*beginSyntaxAnalysis)(Style& style) = nullptr;
    int (*syntaxStep)(void* analysis, const char* p, int& lineState) = nullptr;
    int (*syntaxLineEnd)(void* analysis, char lastChar, int layoutState) = nullptr;
    void (*endSyntaxAnalysis)(void* analysis) = nullptr;

    // Colours one NUL-terminated line: each byte and its colour go to emit.
    // inComment and inPreprocessor are the buffer's working states, set from
    // startState and left as the line ends.
    void (*colorLine)(const Style& style, const char* text, int startState, int plainColour,
                      int& inComment, int& inPreprocessor, StyleEmit emit, void* context) = nullptr;
};

extern StyleHooks styleHooks;
