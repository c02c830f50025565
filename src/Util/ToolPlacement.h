#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Util {

// A run of records that a transport receives straight into the memory where
// their payloads end up, instead of into its own blocks to be copied there.
// The receiving side offers it from its place function when a record's
// first bytes show what follows: records of the same header whose payloads
// begin with the same head but for a 16-bit little-endian counter that
// counts up by one a record. The head of each record stays with its frame;
// the payload past the head of the run's record k goes to `to + k * stride`.
// The transport checks every record's header and head before it hands the
// record on as placed; a record that breaks the pattern ends the run and is
// read as usual. Reference counted (the transport, every placed frame's
// record and whoever keeps a placed frame hold one); the last holder's
// release deletes it.
class ToolPlacementRun {
 public:
  virtual ~ToolPlacementRun() = default;
  ToolPlacementRun() = default;
  ToolPlacementRun(const ToolPlacementRun&) = delete;
  ToolPlacementRun& operator=(const ToolPlacementRun&) = delete;

  void AddReference() { references_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  // The transport's reading thread calls these. Before a read writes into
  // the places of records [k, k + most) it reserves them: the answer is how
  // many from k on may be written (record 0 comes reserved with the offer).
  virtual std::uint32_t Reserve(std::uint32_t k, std::uint32_t most) = 0;
  // Record k arrived whole, its payload in its place; its frame follows.
  virtual void Placed(std::uint32_t k) = 0;
  // The reserved records from k on that have not arrived are no longer
  // written: whatever a read left in their places is not theirs.
  virtual void Unreserve(std::uint32_t k) = 0;

 private:
  std::atomic<std::uint32_t> references_{1};
};

// One reference to a run (none when empty); moving hands it on.
class ToolPlacementRef {
 public:
  ToolPlacementRef() = default;
  static ToolPlacementRef Adopt(ToolPlacementRun* run) { return ToolPlacementRef(run); }
  static ToolPlacementRef Share(ToolPlacementRun* run) {
    if (run != nullptr) run->AddReference();
    return ToolPlacementRef(run);
  }
  ToolPlacementRef(ToolPlacementRef&& other) noexcept : run_(other.run_) { other.run_ = nullptr; }
  ToolPlacementRef& operator=(ToolPlacementRef&& other) noexcept {
    if (this != &other) {
      Reset();
      run_ = other.run_;
      other.run_ = nullptr;
    }
    return *this;
  }
  ToolPlacementRef(const ToolPlacementRef&) = delete;
  ToolPlacementRef& operator=(const ToolPlacementRef&) = delete;
  ~ToolPlacementRef() { Reset(); }
  ToolPlacementRun* Get() const { return run_; }
  explicit operator bool() const { return run_ != nullptr; }
  void Reset() {
    if (run_ != nullptr) run_->Release();
    run_ = nullptr;
  }

 private:
  explicit ToolPlacementRef(ToolPlacementRun* run) : run_(run) {}
  ToolPlacementRun* run_ = nullptr;
};

// What the transport shows a place function: a record's header and the
// first `available` bytes of its payload (fewer than its length).
struct ToolPlacementQuery {
  std::uint32_t messageId = 0;
  std::uint32_t channel = 0;
  std::uint32_t length = 0;
  const std::uint8_t* payload = nullptr;
  std::uint32_t available = 0;
};

// A place function's answer: the run (one reference, handed to the
// transport), the head each record keeps (at most the bytes available, less
// than the length), where the counter lies inside the head, how many
// records the run covers (the one asked about is its record 0, its counter
// the run's first value) and where their payloads go.
struct ToolPlacementOffer {
  ToolPlacementRun* run = nullptr;
  std::uint32_t headLength = 0;
  std::uint32_t counterAt = 0;
  std::uint32_t count = 0;
  std::uint8_t* to = nullptr;
  std::size_t stride = 0;
};

// Called on the transport's reading thread; answers whether it offers a run.
using ToolPlaceFunction = bool (*)(void* context, const ToolPlacementQuery& query, ToolPlacementOffer& offer);

}  // namespace YORB::Ulka::Util
