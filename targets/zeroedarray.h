#pragma once
// An array of plain values that starts as zeros straight from the system: the simulator's large
// tables (a counter or a decoded instruction per address) cost only the pages a program touches.
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

template <typename T>
struct ZeroedArrayFree {
    void operator()(T* p) const { std::free(p); }
};

template <typename T>
using ZeroedArray = std::unique_ptr<T[], ZeroedArrayFree<T>>;

// Throws std::bad_alloc when the system has no room.
template <typename T>
ZeroedArray<T> makeZeroedArray(size_t count)
{
    static_assert(std::is_trivial_v<T>, "zeros must be a value of T");
    T* p = static_cast<T*>(std::calloc(count, sizeof(T)));
    if (!p)
        throw std::bad_alloc();
    return ZeroedArray<T>(p);
}
