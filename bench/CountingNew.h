#pragma once
// Included by one source of a benchmark binary: replaces the global operator new and delete with
// ones that count every allocation in `bench_allocs::count`, and calls `bench_allocs::onAllocate`
// (when set) with each, for diagnostics.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench_allocs {
inline std::atomic<long long> count{0};
inline void (*onAllocate)() = nullptr;
}  // namespace bench_allocs

void* operator new(size_t n) {
    ++bench_allocs::count;
    if (bench_allocs::onAllocate) bench_allocs::onAllocate();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
