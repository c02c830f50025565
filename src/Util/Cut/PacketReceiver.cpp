#include "src/Util/Cut/PacketReceiver.h"

#include <cstdio>
#include <utility>

#include "src/Util/Cut/ChunkPlacement.h"
#include "src/Util/Cut/PacketCommandContainer.h"
#include "src/Util/Cut/PacketCommandQueue.h"
#include "src/Util/Cut/PacketCommandReader.h"
#include "src/Util/Cut/PacketSender.h"
#include "src/Util/IToolTransport.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

PacketReceiver::PacketReceiver(IToolTransport* transport)
    : transport_(transport != nullptr ? transport : &GetNullToolTransport()) {
  transport_->RegisterReceiveFunction(kCutToolMessageId, &PacketReceiver::ReceiveFromTransport, this);
}

PacketReceiver::~PacketReceiver() {
  // No place function runs once this returns.
  if (placement_ != nullptr) transport_->RegisterPlaceFunction(kCutToolMessageId, nullptr, nullptr);
  transport_->RegisterReceiveFunction(kCutToolMessageId, nullptr, nullptr);
  for (PacketCommandReader* reader : pending_) delete reader;
  delete queue_;
  delete container_;
  delete placement_;
}

void PacketReceiver::SetPlacement(ChunkPlacement* placement) {
  if (placement == placement_) return;
  transport_->RegisterPlaceFunction(kCutToolMessageId, nullptr, nullptr);
  delete placement_;
  placement_ = placement;
  if (placement_ != nullptr)
    transport_->RegisterPlaceFunction(kCutToolMessageId, &ChunkPlacement::Offer, placement_);
}

void PacketReceiver::SetContainer(PacketCommandContainer* container) {
  if (container == container_) return;
  delete container_;
  container_ = container;
}

void PacketReceiver::SetQueue(PacketCommandQueue* queue) {
  if (queue == queue_) return;
  delete queue_;
  queue_ = queue;
}

void PacketReceiver::ReceiveFromTransport(void* context, const ToolFrame& frame) {
  auto* receiver = static_cast<PacketReceiver*>(context);
  // A packet too large for the reader's own room is read where the
  // transport received it, when the transport offers its block.
  if (frame.block != nullptr && frame.length > PacketCommandReader::kInlineSize &&
      frame.block->Holds(frame.data, frame.length)) {
    auto* reader = new PacketCommandReader(ToolBlockRef::Share(frame.block), frame.data, frame.length);
    if (reader != nullptr) receiver->Keep(reader);
    return;
  }
  if (frame.run != nullptr) {
    // A chunk packet that follows the newest queued one in its run joins
    // that reader: a run's chunks take one queue entry and one command call.
    if (receiver->placement_ != nullptr && receiver->queue_ != nullptr &&
        ChunkPlacement::IsChunkHead(frame.data, frame.length) &&
        receiver->queue_->AppendToNewest(frame.data, frame.length, frame.run, frame.placed,
                                         frame.placedLength, ChunkPlacement::kIndexAt))
      return;
    // A packet whose rest the transport received in its place: the reader
    // holds the head and keeps the run for the rest.
    auto* reader = new PacketCommandReader(frame.data, frame.length);
    if (reader == nullptr) return;
    reader->SetPlacedRest(ToolPlacementRef::Share(frame.run), frame.placed, frame.placedLength);
    receiver->Keep(reader);
    return;
  }
  receiver->OnReceive(frame.sender, frame.channel, frame.data, frame.length);
}

void PacketReceiver::OnReceive(std::uint32_t value1, std::uint32_t value2, const void* bytes,
                               std::size_t count) {
  (void)value1;
  (void)value2;
  auto* reader = new PacketCommandReader(bytes, count);
  if (reader != nullptr) Keep(reader);
}

void PacketReceiver::Keep(PacketCommandReader* reader) {
  if (container_ != nullptr && queue_ != nullptr && reader->IsValid() && container_->Contains(*reader)) {
    queue_->Push(reader);
    return;
  }
  std::snprintf(dropLine_, sizeof(dropLine_), "[Receive][size=%d][command=%s] 未登録のコマンドです\n",
                static_cast<int>(reader->GetSize()), reader->GetCommandName());
  ++dropped_;
  delete reader;
}

void PacketReceiver::Dispatch() {
  if (queue_ == nullptr || container_ == nullptr) return;
  // The queue's lock is left before the container's is taken: the
  // readers waiting now are taken at once, then run one by one in arrival
  // order (packets that arrive meanwhile wait for the next dispatch).
  pending_.clear();
  queue_->PopAll(pending_);
  while (!pending_.empty()) {
    PacketCommandReader* reader = pending_.front();
    pending_.pop_front();
    container_->Execute(reader);
  }
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
