// A loaded FileBuffer on a memory screen, for the tests of the view's keys
// (navigation and search): a temporary file with the test's bytes, the
// settings at their defaults, text view.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "screencells.h"
#include "ui/messageline.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"
#include "viewer/view/render.h"
#include "viewer/view/showbuffer.h"
#include "viewer/view/topline.h"

class ViewFixture : public testing::Test {
protected:
    void SetUp() override {
        saved = settings;
        settings = Settings();
        openScreen(rows, cols);
        dir = std::filesystem::temp_directory_path() /
              ("vis_view_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        buffer.reset();
        settings = saved;
        closeScreenLock();
        std::filesystem::remove_all(dir);
    }

    // Loads the bytes as the file "file.txt" and draws the page.
    FileBuffer& load(const std::string& bytes, const char* name = "file.txt") {
        std::string path = (dir / name).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        buffer = std::make_unique<FileBuffer>(new FileInfo(dir.c_str(), name, path.c_str(),
                                                           static_cast<int64_t>(bytes.size()),
                                                           Time(), Date(), 0));
        showBuffer(*buffer);
        return *buffer;
    }

    static void push(std::initializer_list<int> keys) {
        for (int k : keys)
            conPushKey(k);
    }
    static void pushText(const std::string& text) {
        for (char c : text)
            conPushKey(static_cast<unsigned char>(c));
    }
    static std::string message() { return rowText(rows, 1, 70); }
    // The page as text, rows 2 to rows - 1.
    static std::string page() {
        std::string s;
        for (int y = 2; y < rows; y++)
            s += rowText(y) + "\n";
        return s;
    }

    static constexpr int rows = 25;
    static constexpr int cols = 80;
    Settings saved;
    std::filesystem::path dir;
    std::unique_ptr<FileBuffer> buffer;
};

// "line 1" .. "line n", each ended by LF.
inline std::string numberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}
