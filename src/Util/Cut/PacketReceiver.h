#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Util {
class IToolTransport;
struct ToolFrame;
}  // namespace YORB::Ulka::Util

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class ChunkPlacement;
class PacketCommandContainer;
class PacketCommandQueue;
class PacketCommandReader;

// Takes packets from the transport (on whatever thread it calls) and keeps
// those of known commands for the link's update.
class PacketReceiver : public LinkObject {
 public:
  // Registers with the transport (not owned; null: the empty one) under the
  // link's message id; the destructor takes the registration back.
  explicit PacketReceiver(IToolTransport* transport = nullptr);
  ~PacketReceiver() override;
  PacketReceiver(const PacketReceiver&) = delete;
  PacketReceiver& operator=(const PacketReceiver&) = delete;

  // Both are taken.
  void SetContainer(PacketCommandContainer* container);
  void SetQueue(PacketCommandQueue* queue);
  // Taken; its place function is registered with the transport (and taken
  // back before anything else goes).
  void SetPlacement(ChunkPlacement* placement);
  ChunkPlacement* GetPlacement() const { return placement_; }
  PacketCommandContainer* GetContainer() const { return container_; }
  PacketCommandQueue* GetQueue() const { return queue_; }

  // One whole packet; the first two values are the transport's and unused.
  void OnReceive(std::uint32_t value1, std::uint32_t value2, const void* bytes, std::size_t count);
  // Runs every queued packet in arrival order.
  void Dispatch();

  // The last dropped packet's debug line (read it only while no packet arrives).
  const char* GetLastDropLine() const { return dropLine_; }
  std::uint32_t GetDroppedCount() const { return dropped_.load(); }

 private:
  static void ReceiveFromTransport(void* context, const ToolFrame& frame);
  // Queues a reader of a known command; drops (deletes) any other.
  void Keep(PacketCommandReader* reader);

  IToolTransport* transport_;
  PacketCommandContainer* container_ = nullptr;
  PacketCommandQueue* queue_ = nullptr;
  ChunkPlacement* placement_ = nullptr;
  std::deque<PacketCommandReader*> pending_;
  char dropLine_[128] = {};
  std::atomic<std::uint32_t> dropped_{0};
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
