// Development aids: an indented trace log in the file "trace.log" (tracer)
// and a record of the active call chain (callStack), written to the file
// "Call Stack" when a failed check ends the program (conditio.h). Both files
// are written in the current working directory.
//
// A function that wants to appear in the chain and in the trace indentation
// declares one of each as locals; their lifetimes bracket its run:
//     callStack frame("loadFile", __LINE__);
//     tracer level;
//     tracer::log("loading %s", name);
//
// All state is module-wide and unlocked: use from one thread at a time.
#pragma once

#include "brexport.h"
#include "cstring.h"

class BRE_API tracer {
public:
    tracer() { ++indent; }
    ~tracer() { --indent; }
    tracer(const tracer&) = delete;
    tracer& operator=(const tracer&) = delete;

    static void traceOn() { tracingIsOn = 1; }
    static void traceOff() { tracingIsOn = 0; }

    // With tracing on, writes one line to "trace.log": one tab per live
    // tracer, "%14s %4i: " with the last component of fileName (after its
    // last '\' or '/'; empty when fileName is null) and lineNo, the
    // formatted text and a newline. The first line of a run creates the file
    // (replacing an older one) and writes "Started " and the ctime date
    // first. Every line is on disk when log returns. A file that cannot be
    // created is not reported; the next line tries again.
    static void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

    static const char* fileName; // source file of the current trace line
    static int lineNo;           // its line number
    static int indent;           // live tracer objects
    static int tracingIsOn;      // initially 0
};

class BRE_API callStack {
public:
    // Pushes the record "<function> @ <line>" (kept whole, however long).
    callStack(const char* function, const long line);
    // Takes this record out of the chain.
    ~callStack();
    callStack(const callStack&) = delete;
    callStack& operator=(const callStack&) = delete;

    // With records live, creates "Call Stack" (replacing an older one) with
    // "*** Call Stack Dump ***" and one line per record, most recent first.
    // With none, writes nothing. A file that cannot be created is not
    // reported.
    static void dump();

    static callStack* root; // most recent live record; null when none

private:
    CString text;
    callStack* next; // the next older record
};
