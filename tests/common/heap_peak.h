// The most heap a stretch of a test held at once, counted exactly through the
// sanitizer's allocation hooks (the test build runs under AddressSanitizer), so that
// a bound on memory is checked without timing or guessing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define KANDRIVEL_TEST_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KANDRIVEL_TEST_HEAP_HOOKS 1
#endif
#endif

#ifdef KANDRIVEL_TEST_HEAP_HOOKS
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace heaptest {

inline std::atomic<int64_t> live{0};
inline std::atomic<int64_t> peak{0};

#ifdef KANDRIVEL_TEST_HEAP_HOOKS
inline void onMalloc(const volatile void*, size_t size)
{
    const int64_t now = live.fetch_add(int64_t(size)) + int64_t(size);
    int64_t p = peak.load();
    while (now > p && !peak.compare_exchange_weak(p, now)) {}
}
inline void onFree(const volatile void* ptr)
{
    if (ptr)
        live.fetch_sub(int64_t(__sanitizer_get_allocated_size(ptr)));
}
#endif

// Whether the bytes can be counted in this build.
inline bool Counted()
{
#ifdef KANDRIVEL_TEST_HEAP_HOOKS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
#else
    return false;
#endif
}

// From its making on: Peak() is the most live heap above what was live then, Held()
// what is live above it now.
class THeapPeak {
public:
    THeapPeak()
    {
        Counted();
        base_ = live.load();
        peak.store(base_);
    }
    int64_t Peak() const { return peak.load() - base_; }
    int64_t Held() const { return live.load() - base_; }

private:
    int64_t base_ = 0;
};

constexpr int64_t kMiB = int64_t(1) << 20;
// What a file under 1 KiB may take at most, on any path.
constexpr int64_t kSmallFileHeap = 64 * kMiB;

}  // namespace heaptest

// Skips the rest of a test that needs the heap counted when the build cannot count it.
#define REQUIRE_HEAP_COUNT() \
    do { \
        if (!heaptest::Counted()) \
            GTEST_SKIP() << "heap is counted only under AddressSanitizer"; \
    } while (0)
