#include "tracer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

const char* tracer::fileName = nullptr;
int tracer::lineNo = 0;
int tracer::indent = 0;
int tracer::tracingIsOn = 0;
callStack* callStack::root = nullptr;

namespace {

const char traceFileName[] = "trace.log";
std::FILE* traceFile = nullptr;
bool traceStarted = false; // the file of this run has been created

const char* lastComponent(const char* path) {
    if (!path)
        return "";
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

} // namespace

void tracer::log(const char* format, ...) {
    if (!tracingIsOn)
        return;
    if (!traceFile) {
        // Appending once started: a failed reopen must not cost the lines
        // already written.
        traceFile = std::fopen(traceFileName, traceStarted ? "a" : "w");
        if (!traceFile)
            return;
    }
    if (!traceStarted) {
        traceStarted = true;
        std::time_t now = std::time(nullptr);
        const char* date = std::ctime(&now);
        std::fprintf(traceFile, "Started %s", date ? date : "\n");
    }
    for (int i = 0; i < indent; ++i)
        std::fputc('\t', traceFile);
    std::fprintf(traceFile, "%14s %4i: ", lastComponent(fileName), lineNo);
    va_list args;
    va_start(args, format);
    std::vfprintf(traceFile, format, args);
    va_end(args);
    std::fputc('\n', traceFile);
    // Closed and reopened so that the line is on disk even if the program
    // dies right after.
    std::fclose(traceFile);
    traceFile = std::fopen(traceFileName, "a");
}

callStack::callStack(const char* function, const long line)
    : text(sformat("%s @ %ld", function ? function : "", line)), next(root) {
    root = this;
}

callStack::~callStack() {
    // Normally this is the most recent record; unlinking it wherever it is
    // keeps the chain sound when records end out of order.
    for (callStack** link = &root; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
}

void callStack::dump() {
    if (!root)
        return;
    std::FILE* out = std::fopen("Call Stack", "w");
    if (!out)
        return;
    std::fputs("*** Call Stack Dump ***\n", out);
    for (const callStack* record = root; record; record = record->next)
        std::fprintf(out, "%s\n", static_cast<const char*>(record->text));
    std::fclose(out);
}
