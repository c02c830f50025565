#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "src/Util/ToolPlacement.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class SwitchResource;

// Lets the transport receive the "BinaryData" chunks of a large transfer
// straight into the resource they are assembled in. The link's update
// publishes the transfer once its first chunk has made the resource; the
// transport's reading thread then offers each long record that starts a
// packet of its next chunks (same key, serial, size and count, a full
// chunk whose place has not been filled) a placement run over the chunks
// that follow. What the chunks carry and how they count stays the
// command's: a placed chunk's packet still comes through the queue, with
// its bytes already in place.
class ChunkPlacement {
 public:
  // Transfers below this size are copied as they come.
  static constexpr std::uint32_t kMinPlacedTotal = 1u << 20;
  // A chunk packet's bytes before its chunk: the packet's header, the name
  // field, six values and the byte array's length; the chunk index lies at
  // kIndexAt.
  static constexpr std::uint32_t kHeadLength = 34;
  static constexpr std::uint32_t kIndexAt = 28;

  ChunkPlacement() = default;
  ~ChunkPlacement();
  ChunkPlacement(const ChunkPlacement&) = delete;
  ChunkPlacement& operator=(const ChunkPlacement&) = delete;

  // The transfer being assembled (a reference is held), replacing any
  // other; the same one again changes nothing.
  void Publish(SwitchResource* resource);
  // No longer offered (when it is the one published).
  void Withdraw(const SwitchResource* resource);

  // The transport's place function (context: the placement).
  static bool Offer(void* context, const ToolPlacementQuery& query, ToolPlacementOffer& offer);
  // Runs offered so far.
  std::uint32_t GetRunsOffered() const { return offered_.load(); }

 private:
  std::atomic<std::uint32_t> offered_{0};
  std::mutex lock_;
  SwitchResource* published_ = nullptr;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
