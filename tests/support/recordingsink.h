// A BufferSink that records what a FileBuffer reports, for the tests of the
// buffer and of what builds on it. A test may act at a step of the work
// through onProgress (at "Reading..." the file is open and not yet read).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "viewer/buffer/buffersink.h"

struct RecordingSink : BufferSink {
    void progress(const CString& text) override {
        steps.emplace_back(text);
        if (onProgress)
            onProgress(std::string(text));
    }
    void error(const CString& text) override { errors.emplace_back(text); }
    void described(FileBuffer&) override { descriptions++; }
    void indexed() override { indexings++; }
    void filterStarting() override { filterEvents.push_back("starting"); }
    void filterStarted() override { filterEvents.push_back("started"); }
    void filterEnded() override { filterEvents.push_back("ended"); }

    // The last error, "" when none came.
    std::string lastError() const { return errors.empty() ? std::string() : errors.back(); }

    std::vector<std::string> steps;
    std::vector<std::string> errors;
    std::vector<std::string> filterEvents;
    int descriptions = 0;
    int indexings = 0;
    std::function<void(const std::string&)> onProgress;
};
