// The table behind each failure seam of the tests: for each call of an
// enumeration (with a `count` member), the error to fail with and how many
// more times.
#pragma once

#include <cerrno>

template <class Call> class InjectionTable {
public:
    // The next `times` calls of `call` fail with `error`.
    void inject(Call call, int error, int times) {
        entries[static_cast<int>(call)] = Entry{error, times < 0 ? 0 : times};
    }
    void clear() {
        for (Entry& e : entries)
            e = Entry{};
    }
    // True, with errno set, when this call is to fail.
    bool shouldFail(Call call) {
        Entry& e = entries[static_cast<int>(call)];
        if (e.times == 0)
            return false;
        --e.times;
        errno = e.error;
        return true;
    }

private:
    struct Entry {
        int error = 0;
        int times = 0;
    };
    Entry entries[static_cast<int>(Call::count)];
};
