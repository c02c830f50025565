#include "src/Util/Cut/ReceivedBinaryData.h"

#include <memory>

#include "src/Util/Cut/ChunkPlacement.h"
#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/Cut/PacketCommandReader.h"
#include "src/Util/Cut/SwitchResource.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

namespace {

struct ReleaseResource {
  void operator()(SwitchResource* resource) const {
    if (resource != nullptr) resource->Release();
  }
};
using ResourceHold = std::unique_ptr<SwitchResource, ReleaseResource>;

// The resource the chunk belongs to: the key's when the serial matches,
// else a new one in its place. Null when the fields describe no transfer.
ResourceHold TransferOf(SwitchResourceContainer& container, std::uint32_t totalSize, std::uint32_t key,
                        std::uint16_t serial, std::uint16_t chunkCount) {
  ResourceHold present(container.Find(key));
  if (present != nullptr && present->GetSerial() == serial) {
    // A chunk that disagrees with its own transfer is dropped; the transfer stays.
    if (present->GetTotalSize() != totalSize || present->GetChunkCount() != chunkCount) return nullptr;
    return present;
  }
  // Let go first: the container may then be the old transfer's only
  // holder and hand its buffer on.
  present.reset();
  return ResourceHold(container.Renew(key, totalSize, serial, chunkCount));
}

}  // namespace

void ReceivedBinaryData::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (reader == nullptr) return;
  const std::uint32_t totalSize = reader->ReadUInt32();
  const std::uint32_t key = reader->ReadUInt32();
  const std::uint16_t serial = reader->ReadUInt16();
  const std::uint16_t chunkCount = reader->ReadUInt16();
  const std::uint16_t chunkIndex = reader->ReadUInt16();
  const std::uint16_t chunkLength = reader->ReadUInt16();
  // The chunk is copied once, from the packet into the resource.
  const char* bytes = nullptr;
  std::size_t dataSize = 0;
  reader->ReadBytesInPlace(bytes, dataSize);

  SwitchResourceContainer* container = control_ != nullptr ? control_->GetSwitchResourceContainer() : nullptr;
  if (container == nullptr) return;
  // The array must carry every byte the chunk claims.
  if (bytes == nullptr || dataSize < chunkLength) return;
  ResourceHold resource = TransferOf(*container, totalSize, key, serial, chunkCount);
  if (resource == nullptr) return;
  // A chunk the transport received into this resource's place for it
  // counts there; anywhere else (the resource was replaced meanwhile) it is
  // copied like any other.
  const auto* placed = reinterpret_cast<const std::uint8_t*>(bytes);
  const bool tookPlaced = placed == reader->GetPlacedRest() && resource->TakePlaced(chunkIndex, placed);
  if (!tookPlaced && !resource->PutChunk(chunkIndex, bytes, chunkLength)) return;
  if (placement_ != nullptr && (key & kParameterBlockBit) == 0 &&
      resource->GetTotalSize() >= ChunkPlacement::kMinPlacedTotal) {
    if (resource->IsComplete())
      placement_->Withdraw(resource.get());
    else
      placement_->Publish(resource.get());
  }
  if ((key & kParameterBlockBit) != 0 && resource->IsComplete()) {
    control_->SetParameter(control_->GetWorld(), (key >> kKindShift) & kKindMask, resource->GetData(),
                           resource->GetTotalSize());
    container->Remove(key);
  }
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
