#pragma once

#include <atomic>
#include <cstddef>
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
//
// A transfer's first packets arrive before the update has run any of them
// (the update runs once a frame, the tool sends at socket speed), so a
// chunk of a large transfer that matches nothing published is received
// ahead: into a resource the placement makes itself (staged), in the
// memory of the transfer the command replaced last (the spare) when no one
// else holds that any more. The command takes the staged resource over as
// the key's new transfer when it runs the transfer's first packet
// (TakeStaged) and hands the one it replaces back as the next spare, so a
// tool sending its data again and again is received in place, into memory
// already faulted in (two buffers of the transfer's size at most). One transfer is staged at a time: another
// is staged only once no packet placed into the last one waits any more.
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
  // The staged resource (with the reference the caller releases) when it
  // is of exactly this transfer, no longer staged then; else null.
  SwitchResource* TakeStaged(std::uint32_t key, std::uint32_t totalSize, std::uint16_t serial,
                             std::uint16_t chunkCount);
  // Keeps a reference to a transfer the command replaced: its memory is
  // reused for the next transfer staged once no one else holds it.
  void KeepSpare(SwitchResource* replaced);
  // Resources staged so far.
  std::uint32_t GetStaged() const { return staged_.load(); }

  // Whether the bytes are a chunk packet's head alone (what a placed chunk
  // packet's frame holds): kHeadLength bytes naming "BinaryData".
  static bool IsChunkHead(const std::uint8_t* bytes, std::size_t count);

  // The transport's place function (context: the placement).
  static bool Offer(void* context, const ToolPlacementQuery& query, ToolPlacementOffer& offer);
  // Runs offered so far.
  std::uint32_t GetRunsOffered() const { return offered_.load(); }

 private:
  // Under lock_: a resource of the placement's own for a transfer that
  // matches nothing published, published in its place; null when the
  // transfer is small or the memory cannot be had.
  SwitchResource* Stage(std::uint32_t totalSize, std::uint32_t key, std::uint16_t serial,
                        std::uint16_t chunkCount);

  std::atomic<std::uint32_t> offered_{0};
  std::atomic<std::uint32_t> staged_{0};
  std::mutex lock_;
  SwitchResource* published_ = nullptr;
  SwitchResource* stagedResource_ = nullptr;  // made here, not yet taken over
  SwitchResource* spare_ = nullptr;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
