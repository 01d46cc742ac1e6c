// Array<T>: a growable array of separately allocated elements, and
// SortableArray<T>, the same with a quicksort over the element pointers.
//
// Indices are 0-based. The array owns its elements; references to them stay
// valid until the array is erased or destroyed (growth moves only the
// pointers). Valid indices are 0 to Size() - 1 and, while the array is
// dynamic, Size() itself, which appends a default element. Any other index
// gives a spare default element owned by the array (reset on every such
// access), never memory outside the array.
#pragma once

#include "brexport.h"

#include <cstdlib>
#include <vector>

template <class T> class Array {
public:
    Array(int size = 0, unsigned long dynamic = 0, int delta = 64)
        : count(size < 0 ? 0 : size), capacity(count), delta(delta < 1 ? 1 : delta),
          dynamic(dynamic ? 1 : 0) {
        Init();
    }
    virtual ~Array() {
        Erase();
        delete spare;
    }
    Array(const Array&) = delete;

    // Allocates the slots when there are none yet: a default element below
    // the size, null above it.
    void Init() {
        if (!items.empty() || capacity < 1)
            return;
        items.assign(capacity, nullptr);
        for (int i = 0; i < count; ++i)
            items[i] = new T();
    }

    T& GetElement(int index) {
        if (dynamic && index == count) {
            Init();
            if (index >= capacity) {
                capacity = delta + index - index % delta;
                items.resize(capacity, nullptr);
            }
            ++count;
            items[index] = new T();
        }
        if (index < 0 || index >= count) {
            delete spare;
            spare = new T();
            return *spare;
        }
        return *items[index];
    }
    T& operator[](int index) { return GetElement(index); }
    const T& operator[](int index) const {
        if (index < 0 || index >= count) {
            delete spare;
            spare = new T();
            return *spare;
        }
        return *items[index];
    }

    int Size() const { return count; }
    void SetDynamic(unsigned long on) { dynamic = on ? 1 : 0; }

    void Erase() {
        for (T* item : items)
            delete item;
        items.clear();
        items.shrink_to_fit();
        count = 0;
        capacity = 0;
    }

    // Copies of the source's elements (T's copy constructor decides what a
    // copy keeps); assigning an array to itself changes nothing.
    Array& operator=(const Array& source) {
        if (&source == this)
            return *this;
        Erase();
        unsigned long wasDynamic = dynamic;
        dynamic = 1;
        for (int i = 0; i < source.count; ++i)
            GetElement(count) = *source.items[i];
        dynamic = wasDynamic;
        return *this;
    }

protected:
    int count;
    int capacity;
    int delta;
    unsigned long dynamic;
    std::vector<T*> items;
    mutable T* spare = nullptr;
};

template <class T> class SortableArray : public Array<T> {
public:
    // Negative, zero or positive as for strcmp.
    using Compare = int (*)(const T*, const T*);

    SortableArray(int size = 0, unsigned long dynamic = 0, int delta = 64)
        : Array<T>(size, dynamic, delta) {}

    // Sorts the elements in place (not stable); a null function orders them
    // by T's operator<. The result has no meaning.
    int sort(Compare compare) {
        if (this->count >= 2)
            QSort(this->items.data(), 0, this->count - 1, compare ? compare : byLess);
        return 0;
    }

    // Quicksort with a random pivot over slots low..high, inclusive.
    static void QSort(T** slots, int low, int high, Compare compare) {
        if (!compare)
            compare = byLess;
        while (low < high) {
            const T pivot(*slots[low + std::rand() % (high - low)]);
            int i = low, j = high;
            do {
                while (i < high && compare(slots[i], &pivot) < 0)
                    ++i;
                while (j > low && compare(&pivot, slots[j]) < 0)
                    --j;
                if (i > j)
                    break;
                if (i != j) {
                    T* t = slots[i];
                    slots[i] = slots[j];
                    slots[j] = t;
                }
                ++i;
                --j;
            } while (i <= j);
            // The bounds on i and j only matter for a comparison that is not a
            // consistent order; it then gets some order, never a stray slot.
            // Recurse into the smaller side, loop on the larger, so that the
            // stack stays shallow whatever the pivots.
            if (j - low < high - i) {
                if (low < j)
                    QSort(slots, low, j, compare);
                low = i;
            } else {
                if (i < high)
                    QSort(slots, i, high, compare);
                high = j;
            }
        }
    }

private:
    static int byLess(const T* a, const T* b) {
        if (*a < *b)
            return -1;
        if (*b < *a)
            return 1;
        return 0;
    }
};
