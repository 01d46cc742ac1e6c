// An environment variable set for one scope in tests.
#pragma once

#include <cstdlib>
#include <string>

// Sets (or, with a null value, removes) an environment variable for one
// scope and puts the old value back.
struct Environment {
    Environment(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name))
            saved = old, had = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        if (had)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    const char* name;
    std::string saved;
    bool had = false;
};
