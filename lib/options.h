// Table-driven command-line option parser: long option words that may be
// abbreviated to any unambiguous prefix and are matched without regard to
// case (ASCII a..z), and getRCSVersion, which turns a revision keyword text
// such as "$Revision: 2.11 $" into a printable version number.
//
// Usage: fill an `option` table ending with a row whose name is null, switch
// error reporting on with getoptErr(1) if wanted, start an index at 1 and
// call getopt until it returns -1; the index then designates the first word
// that is not an option. All state is module-wide: one thread, one pass over
// one command line.
//
// Switch characters (the characters that introduce an option) are the text
// of the environment variable SWITCHCHAR when it is set and not empty, else
// "-" alone, so that a word such as "/etc/hosts" is never an option. The
// characters "+-:/" end an option word:
//   -name           option without argument
//   -name/other     several options in one word ("-ig/?")
//   -name+ -name-   the sign is the argument (kind 1 and 2)
//   -name:value     the value is the argument; "-name:" takes the next word
//   -name value     kind 2 only: the next word, unless it is an option
#pragma once

#include "brexport.h"
#include "cstring.h"

struct BRE_API option {
    // 0: no argument; 1: an argument may follow in the same word (":value"
    // or a trailing "+" or "-"); 2: an argument is required, in the same
    // word after ":" or as the next command-line word.
    int kind;
    int code;                // returned by getopt when this option is found
    const char* name;        // option word; null ends the table
    const char* usage;       // shown by printOptions, e.g. "raw stylename"
    const char* description; // shown by printOptions after the usage
};

// Parses the next option of argv (null-terminated), advancing index over
// the words it uses. Returns the code of the option found, or -1 when the
// options have ended (a null or empty word, or one that does not begin with
// a switch character) or an error occurred while error reporting is off.
// With error reporting on, an error writes its message and the option list
// to standard error and ends the program with exit status 3:
//   "invalid option %s\n", "ambiguous option %s\n" (the word as typed),
//   "option %s requires an argument\n", "option %s cannot take an
//   argument\n", "missing argument for option %s\n" (the table's name).
// With error reporting off an ambiguous word selects the last matching row.
BRE_API int getopt(int& index, char** argv, option* table);

// The argument of the option found last; empty when it had none.
BRE_API CString getoptArg();

// 0 switches error reporting off (the initial state), anything else on.
BRE_API void getoptErr(unsigned long on);

// 1 when c is a switch character, else 0. NUL is never one.
BRE_API int isSwitch(char c);

// Writes "options are:\n" and one line " %c%-30s%s\n" per table row (first
// switch character, usage, description) to standard error.
BRE_API void printOptions(option* table);

// The version number in a revision keyword text: "$Revision: 2.11 $" gives
// "2.11", "$Revision: 3 $" "3.00", "$Revision: 1.2.3 $" "1.02.03.00", a
// keyword without a number "x.xx", a text not beginning with '$' "".
// Returns a static buffer that the next call overwrites.
BRE_API const char* getRCSVersion(const char* text);
