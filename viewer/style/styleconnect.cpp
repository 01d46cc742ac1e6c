/*
 * Adapts the style and syntax functions to the plain function pointers of the hook table. The
 * index pass gets its analysis as a void pointer: begin creates it, step and lineEnd cast it back
 * and advance it, and end deletes it. Colouring goes the other way, as color wraps the caller's
 * emit function and context in a callable for colorLine. A static initializer fills the table.
 */
#include "viewer/style/styleconnect.h"

#include "viewer/style/style.h"
#include "viewer/style/stylehooks.h"
#include "viewer/style/syntax.h"

#include <climits>
#include <new>

namespace {

template <class S> auto fieldOf(S& s, StyleField which) -> decltype(&s.foregndColor) {
    switch (which) {
    case styleForegndColor:
        return &s.foregndColor;
    case styleBackgndColor:
        return &s.backgndColor;
    case styleSelectedForegndColor:
        return &s.selectedForegndColor;
    case styleSelectedBackgndColor:
        return &s.selectedBackgndColor;
    case styleBoldColor:
        return &s.boldColor;
    case styleUnderlineColor:
        return &s.underlineColor;
    case styleBoldUnderlineColor:
        return &s.boldUnderlineColor;
    case styleExpandTabs:
        return &s.expandTabs;
    case styleHighBitFilter:
        return &s.highBitFilter;
    case styleTextWithLayout:
        return &s.textWithLayout;
    case styleTabWidth:
        return &s.tabWidth;
    case styleDisplayMode:
        return &s.displayMode;
    case styleFilterEnabled:
        return &s.filterEnabled;
    case styleTopLineFormat:
        return &s.topLineFormat;
    case styleWordBreak:
        return &s.wordBreak;
    case styleCharset:
        return &s.charset;
    }
    return &s.foregndColor;
}

int field(const Style& s, StyleField which) {
    return *fieldOf(s, which);
}

void setField(Style& s, StyleField which, int value) {
    *fieldOf(s, which) = value;
}

const char* name(const Style& s) {
    return s.name;
}

const char* externalFilter(const Style& s) {
    return s.externalFilter;
}

void* begin(Style& style) {
    // Null (no memory) makes the pass index the file without syntax states.
    SyntaxAnalysis* a = new (std::nothrow) SyntaxAnalysis;
    // The caller must check for null before it uses step or lineEnd, since both dereference the
    // pointer.
    if (a)
        beginSyntaxAnalysis(*a, style);
    return a;
}

// The analysis skips the bytes it has already taken (an escaped byte, the
// rest of a closing delimiter) itself; the pass skips the run of ordinary
// bytes after p, which hold no line end, no layout switch and nothing for
// the analysis, so that it looks only at the bytes that matter.
int step(void* analysis, const char* p, int& lineState) {
    SyntaxAnalysis& a = *static_cast<SyntaxAnalysis*>(analysis);
    // The step comes first, so that the quiet run is measured from the state that the byte at p
    // leaves behind.
    syntaxStep(a, p, lineState);
    return syntaxQuietRun(a, p);
}

int lineEnd(void* analysis, char lastChar, int layoutState) {
    return syntaxLineEnd(*static_cast<SyntaxAnalysis*>(analysis), lastChar, layoutState);
}

// Takes only a pointer that came from begin, once; null is allowed, as delete ignores it.
void end(void* analysis) {
    delete static_cast<SyntaxAnalysis*>(analysis);
}

// Pairs the caller's function with its context, so that the callable below captures a single
// reference.
struct Forward {
    StyleEmit emit;
    void* context;
};

void color(const Style& style, const char* text, int startState, int plainColour, int& inComment,
           int& inPreprocessor, StyleEmit emit, void* context) {
    Forward forward{emit, context};
    colorLine(style, text, startState, plainColour, inComment, inPreprocessor,
              [&forward](long long offset, char byte, int colour) {
                  // The hook takes an int index: an offset of 3000000000 is held at 2147483647
                  // instead of turning negative.
                  const int at = offset > INT_MAX ? INT_MAX : static_cast<int>(offset);
                  // The result is passed on, because a 0 from emit is what ends the colouring.
                  return forward.emit(forward.context, at, byte, colour);
              });
}

// Runs connectStyleHooks during static initialization. The table's own null pointers are constant
// initializers, set before any such call, so they cannot wipe out what is stored here.
const bool connected = (connectStyleHooks(), true);

} // namespace

void connectStyleHooks() {
    (void)connected;
    // The function is overloaded; the hook's type selects the version that takes only a file name,
    // so this path does not look at a "#!" line.
    styleHooks.findStyleForFile = findStyleForFile;
    styleHooks.field = field;
    styleHooks.setField = setField;
    styleHooks.name = name;
    styleHooks.externalFilter = externalFilter;
    styleHooks.syntaxActive = syntaxActive;
    styleHooks.beginSyntaxAnalysis = begin;
    styleHooks.syntaxStep = step;
    styleHooks.syntaxLineEnd = lineEnd;
    styleHooks.endSyntaxAnalysis = end;
    styleHooks.colorLine = color;
}
