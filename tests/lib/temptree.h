// A temporary directory tree for the path, listing and walk tests: made
// under $TMPDIR (or /tmp), entered as the working directory, and removed
// with everything in it afterwards, the old working directory restored.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class TempTree {
public:
    TempTree() {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/brelib-XXXXXX";
        char* made = mkdtemp(templ.data());
        root = made ? std::filesystem::canonical(made).string() : std::string();
        saved = std::filesystem::current_path();
        std::filesystem::current_path(root);
    }
    ~TempTree() {
        std::error_code ec;
        std::filesystem::current_path(saved, ec);
        // Give back write permission first so that removal cannot fail.
        for (auto& e : std::filesystem::recursive_directory_iterator(
                 root, std::filesystem::directory_options::none, ec))
            if (!e.is_symlink())
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    std::string path(const std::string& relative) const { return root + "/" + relative; }
    void file(const std::string& relative, const std::string& contents = "") const {
        std::ofstream(path(relative), std::ios::binary) << contents;
    }
    void dir(const std::string& relative) const {
        std::filesystem::create_directories(path(relative));
    }
    void link(const std::string& target, const std::string& relative) const {
        std::filesystem::create_symlink(target, path(relative));
    }
    void fifo(const std::string& relative) const { mkfifo(path(relative).c_str(), 0600); }

    std::string root;
    std::filesystem::path saved;
};

// The whole contents of a file; empty when it cannot be read.
inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
