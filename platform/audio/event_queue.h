// A fixed-size queue between one producing and one consuming thread, without locks: the speaker's
// changes go through it from the show to the sound device's callback.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace platform::audio {

template <typename T, std::size_t Capacity>
class EventQueue {
 public:
  // Producer: false (and nothing queued) when the queue is full.
  bool push(const T& item) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t next = (tail + 1) % Capacity;
    if (next == head_.load(std::memory_order_acquire)) return false;
    items_[tail] = item;
    tail_.store(next, std::memory_order_release);
    return true;
  }
  // Consumer: the oldest item, or nullptr.
  const T* front() const {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return nullptr;
    return &items_[head];
  }
  // Consumer: drops the oldest item (there must be one).
  void pop() {
    head_.store((head_.load(std::memory_order_relaxed) + 1) % Capacity, std::memory_order_release);
  }

 private:
  std::array<T, Capacity> items_{};
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace platform::audio
