#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "commit/step_worker.h"

namespace tamsor {

// How many steps a run's next batch takes: the first batches are small, so that the
// worker starts after a few checks and not a thousand, and each is twice the last up
// to `most`.
class BatchSize {
 public:
  explicit constexpr BatchSize(std::size_t most) : most_(most) {}
  std::size_t now() const { return now_; }
  void Grow() { now_ = std::min(most_, 2 * now_); }

 private:
  std::size_t now_ = 64;
  std::size_t most_;
};

// The two batches a run has in hand: the one on the worker and the one written down
// ahead of it. The next is written down in the one whose rows are finished.
template <typename Batch>
class TwoBatches {
 public:
  // The other batch, which becomes the current one.
  Batch& Next() {
    current_ ^= 1;
    return batches_[current_];
  }
  Batch& current() { return batches_[current_]; }
  const Batch& previous() const { return batches_[current_ ^ 1]; }
  std::array<Batch, 2>& both() { return batches_; }

 private:
  std::array<Batch, 2> batches_;
  std::size_t current_ = 0;
};

// Called as the check of the `at`-th of `count` steps begins: the lookups of a large
// folder's reading miss the caches, and the check in between leaves time to fetch
// them, the slot of the step after next and the name of the next.
template <typename Prefetch>
void PrefetchAhead(std::size_t at, std::size_t count, const Prefetch& prefetch) {
  if (at + 2 < count)
    prefetch(at + 2, /*name=*/false);
  if (at + 1 < count)
    prefetch(at + 1, /*name=*/true);
}

// The schedule that Apply and Undo share. Their steps go in batches, each written
// down (in the journal, or in memory), checked against the disk on this thread, then
// renamed on the worker; while the worker renames one batch, this thread finishes the
// rows of the batch before and writes down the next, and checks it too where the
// renames under way cannot change what its checks find. Two batches are in hand at a
// time, the one renaming and the one ahead. A batch that cannot be taken that way (a
// step whose outcome is not known, a run with no journal) is taken alone, here, once
// the worker is done.
//
// `Steps` says what a batch is and how each stage treats it:
//   Batch* Next(bool whileRenaming)   the next batch written down, or null when none is
//                                     left; `whileRenaming`: the worker renames another
//   bool Alone(const Batch&)          taken alone, here
//   void TakeAlone(Batch&)
//   void Check(Batch&)                sets `batch.checked`
//   void Rename(Batch&)               on the worker; touches no row
//   void Finish(Batch&, bool handedOver)  its rows, once renamed; `handedOver`: the
//                                     batch after it is on the worker already
//   bool MayCheckAhead(const Batch& renaming, const Batch& ahead)
template <typename Steps>
void RunInBatches(Steps& steps, StepWorker& worker) {
  using Batch = typename Steps::Batch;
  Batch* renaming = nullptr;  // handed to the worker, its rows not yet finished
  const auto finishRenamed = [&](bool handedOver) {
    if (renaming == nullptr)
      return;
    worker.WaitOldest();
    steps.Finish(*std::exchange(renaming, nullptr), handedOver);
  };
  Batch* batch = steps.Next(false);
  while (batch != nullptr) {
    if (steps.Alone(*batch)) {
      finishRenamed(false);
      steps.TakeAlone(*batch);
      batch = steps.Next(false);
      continue;
    }
    if (!batch->checked) {
      finishRenamed(false);  // its checks must see what that batch renamed away
      steps.Check(*batch);
    }
    // Taken up by the worker the moment the batch before is renamed.
    worker.Start([&steps, batch] { steps.Rename(*batch); });
    finishRenamed(true);
    renaming = batch;
    batch = steps.Next(true);
    if (batch != nullptr && !steps.Alone(*batch) && steps.MayCheckAhead(*renaming, *batch))
      steps.Check(*batch);
  }
  finishRenamed(true);
}

}  // namespace tamsor
