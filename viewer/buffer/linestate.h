// The state a line of the index starts in: the layout switches open at its
// start, or a comment or preprocessor line of the syntax analysis that runs
// on from the line before. Shared by the line index and the syntax scanner.
#pragma once

#include <cstdint>

enum LineState : int32_t {
    statePlain = 0,
    stateBold = 1,
    stateUnderline = 2,
    stateBoldUnderline = 3,
    stateInComment = 4,    // set by the syntax analysis
    statePreprocessor = 5, // set by the syntax analysis
    // And up, set by the syntax analysis: the line starts inside a string of
    // the style's multi-line delimiter number state - stateInString.
    stateInString = 6
};
