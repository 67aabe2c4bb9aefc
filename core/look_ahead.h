#pragma once

#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace tamsor {

// Runs `look` for the indices 0, 1, ... of a long loop on a thread of its own, ahead of
// the loop, which takes the results in order (At). Made for the looks of a drop: a look
// is a system call, and the rest of adding a row is work of about the same size, so on
// two cores they overlap. The results are handed over through a ring, so that a drop
// of a million paths holds a few thousand of them at a time: one thread fills it, the
// loop empties it, and either waits while the other is behind. A run too short to be
// worth a thread (or a machine of one core) looks in At itself, on the loop's thread.
//
// `look` runs on one thread only, the ring's or the loop's, never both. Its result must
// be default-constructible and copyable.
template <typename Look>
class LookAhead {
 public:
  using Value = std::invoke_result_t<Look&, std::size_t>;

  static constexpr std::size_t kWorthAThread = 4096;
  static constexpr std::size_t kRing = 4096;  // results held at most
  static constexpr std::size_t kBatch = 64;   // results each side tells the other of at once

  LookAhead(std::size_t count, Look look) : LookAhead(count, true, std::move(look)) {}
  // `aside`: false where the caller knows the looks cost too little to be worth a thread.
  LookAhead(std::size_t count, bool aside, Look look) : count_(count), look_(std::move(look)) {
    if (!aside || count < kWorthAThread || std::thread::hardware_concurrency() < 2)
      return;
    ring_.resize(kRing);
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      ring_.clear();  // no thread to be had: each result is looked for when it is taken
    }
  }
  ~LookAhead() {
    stop_.store(true, std::memory_order_relaxed);
    // A thread waiting for room in the ring wakes to see the stop.
    taken_.store(kStopped, std::memory_order_release);
    taken_.notify_one();
    if (thread_.joinable())
      thread_.join();
  }
  LookAhead(const LookAhead&) = delete;
  LookAhead& operator=(const LookAhead&) = delete;

  // What `look` gave for `index`. Asked for in order, every index once, so that the
  // ring moves on.
  Value At(std::size_t index) {
    if (!thread_.joinable())
      return look_(index);
    // Either side sleeps, rather than spins, while the other is behind: each wakes the
    // other once for a batch of results, not for each.
    // The counters are read again only when the last reading runs out, and the loop
    // hands back room a batch at a time: a counter written for every result would pass
    // its cache line between the two cores for every result.
    while (lookedSeen_ <= index) {
      lookedSeen_ = looked_.load(std::memory_order_acquire);
      if (lookedSeen_ <= index)
        looked_.wait(lookedSeen_, std::memory_order_acquire);
    }
    Value value = ring_[index % kRing];
    if ((index + 1) % kBatch == 0) {
      taken_.store(index + 1, std::memory_order_release);
      taken_.notify_one();
    }
    return value;
  }

  // Whether a thread of its own looks ahead.
  bool aheadOnAThread() const { return thread_.joinable(); }

 private:
  static constexpr std::size_t kStopped = static_cast<std::size_t>(-1) / 2;

  void Run() {
    std::size_t takenSeen = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      while (takenSeen < kStopped && i - takenSeen >= kRing) {
        takenSeen = taken_.load(std::memory_order_acquire);
        if (takenSeen < kStopped && i - takenSeen >= kRing) {
          Publish(i);
          taken_.wait(takenSeen, std::memory_order_acquire);
        }
      }
      if (stop_.load(std::memory_order_relaxed))
        break;
      ring_[i % kRing] = look_(i);
      if ((i + 1) % kBatch == 0)
        Publish(i + 1);
    }
    Publish(count_);
  }

  // The results before `count` are in the ring.
  void Publish(std::size_t count) {
    if (looked_.load(std::memory_order_relaxed) >= count)
      return;
    looked_.store(count, std::memory_order_release);
    looked_.notify_one();
  }

  const std::size_t count_;
  Look look_;  // called by the thread, or by the loop when there is none
  std::vector<Value> ring_;
  std::atomic<std::size_t> looked_{0};  // results in the ring so far
  std::atomic<std::size_t> taken_{0};   // results handed to the loop, told a batch at a time
  std::atomic<bool> stop_{false};
  std::size_t lookedSeen_ = 0;  // the loop's last reading of looked_
  std::thread thread_;
};

}  // namespace tamsor
