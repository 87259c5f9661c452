#pragma once
// A fixed-size single-producer single-consumer queue; neither side blocks or allocates.
#include <atomic>
#include <cstddef>
#include <vector>

namespace eng {

template <typename T>
class SpscRing {
public:
    // Holds capacity - 1 items; capacity is rounded up to a power of two.
    explicit SpscRing(size_t capacity) {
        size_t n = 2;
        while (n < capacity) n <<= 1;
        items_.resize(n);
        mask_ = n - 1;
    }

    bool Push(const T& item) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t next = (tail + 1) & mask_;
        if (next == head_.load(std::memory_order_acquire)) return false;
        items_[tail] = item;
        tail_.store(next, std::memory_order_release);
        return true;
    }

    bool Pop(T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = items_[head];
        head_.store((head + 1) & mask_, std::memory_order_release);
        return true;
    }

private:
    std::vector<T> items_;
    size_t mask_ = 0;
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace eng
