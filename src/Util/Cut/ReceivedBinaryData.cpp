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
// else a new one in its place (the placement's staged one when it received
// this very transfer ahead). Null when the fields describe no transfer.
ResourceHold TransferOf(SwitchResourceContainer& container, ChunkPlacement* placement,
                        const ReceivedBinaryData::ChunkFields& fields) {
  ResourceHold present(container.Find(fields.key));
  if (present != nullptr && present->GetSerial() == fields.serial) {
    // A chunk that disagrees with its own transfer is dropped; the transfer stays.
    if (present->GetTotalSize() != fields.totalSize || present->GetChunkCount() != fields.chunkCount)
      return nullptr;
    return present;
  }
  if (placement != nullptr && (fields.key & ReceivedBinaryData::kParameterBlockBit) == 0) {
    ResourceHold staged(
        placement->TakeStaged(fields.key, fields.totalSize, fields.serial, fields.chunkCount));
    if (staged != nullptr) {
      // The replaced transfer's memory serves the next one staged.
      if (present != nullptr) placement->KeepSpare(present.get());
      container.Insert(fields.key, staged.get());
      return staged;
    }
  }
  // Let go first: the container may then be the old transfer's only
  // holder and hand its buffer on.
  present.reset();
  return ResourceHold(container.Renew(fields.key, fields.totalSize, fields.serial, fields.chunkCount));
}

}  // namespace

void ReceivedBinaryData::Execute(PacketCommandReader* reader) {
  std::unique_ptr<PacketCommandReader> own(reader);
  if (reader == nullptr) return;
  ChunkFields fields;
  fields.totalSize = reader->ReadUInt32();
  fields.key = reader->ReadUInt32();
  fields.serial = reader->ReadUInt16();
  fields.chunkCount = reader->ReadUInt16();
  const std::uint16_t chunkIndex = reader->ReadUInt16();
  fields.chunkLength = reader->ReadUInt16();
  // The chunk is copied once, from the packet into the resource.
  const char* bytes = nullptr;
  std::size_t dataSize = 0;
  reader->ReadBytesInPlace(bytes, dataSize);

  SwitchResourceContainer* container = control_ != nullptr ? control_->GetSwitchResourceContainer() : nullptr;
  if (container == nullptr) return;
  // The array must carry every byte the chunk claims.
  if (bytes == nullptr || dataSize < fields.chunkLength) return;
  const auto* first = reinterpret_cast<const std::uint8_t*>(bytes);
  const bool inPlace = first == reader->GetPlacedRest();
  const std::size_t packets = reader->GetPlacedCount();
  const std::size_t stride = reader->GetPlacedLength();
  if (packets > 1 && inPlace && (fields.key & kParameterBlockBit) == 0) {
    TakeRun(*container, fields, chunkIndex, packets, first, stride);
    return;
  }
  // Each packet the reader stands for, as it arrived (the packets of a
  // gathered run differ only in their index and place).
  for (std::size_t k = 0; k < packets; ++k)
    TakeChunk(*container, fields, static_cast<std::uint16_t>(chunkIndex + k),
              inPlace ? first + k * stride : first, inPlace);
}

void ReceivedBinaryData::TakeChunk(SwitchResourceContainer& container, const ChunkFields& fields,
                                   std::uint16_t chunkIndex, const std::uint8_t* bytes, bool inPlace) {
  ResourceHold resource = TransferOf(container, placement_, fields);
  if (resource == nullptr) return;
  // A chunk the transport received into this resource's place for it
  // counts there; anywhere else (the resource was replaced meanwhile) it is
  // copied like any other.
  const bool tookPlaced = inPlace && resource->TakePlaced(chunkIndex, bytes);
  if (!tookPlaced && !resource->PutChunk(chunkIndex, bytes, fields.chunkLength)) return;
  Follow(container, *resource, fields.key);
}

void ReceivedBinaryData::TakeRun(SwitchResourceContainer& container, const ChunkFields& fields,
                                 std::uint16_t firstIndex, std::size_t packets, const std::uint8_t* first,
                                 std::size_t stride) {
  // One transfer for the whole run: between two of its packets nothing but
  // the chunks themselves changes (no parameter block is removed), so each
  // would find the transfer the first one found or made.
  ResourceHold resource = TransferOf(container, placement_, fields);
  if (resource == nullptr) return;
  bool took = false;
  for (std::size_t k = 0; k < packets;) {
    const std::uint8_t* at = first + k * stride;
    const std::uint32_t counted = resource->TakePlacedRun(
        firstIndex + static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(packets - k), at, stride);
    if (counted != 0) {
      took = true;
      k += counted;
      continue;
    }
    // One that does not lie in its place here goes as a packet of its own.
    const auto index = static_cast<std::uint16_t>(firstIndex + k);
    if (resource->TakePlaced(index, at) || resource->PutChunk(index, at, fields.chunkLength)) took = true;
    ++k;
  }
  if (took) Follow(container, *resource, fields.key);
}

void ReceivedBinaryData::Follow(SwitchResourceContainer& container, SwitchResource& resource,
                                std::uint32_t key) {
  if (placement_ != nullptr && (key & kParameterBlockBit) == 0 &&
      resource.GetTotalSize() >= ChunkPlacement::kMinPlacedTotal) {
    if (resource.IsComplete())
      placement_->Withdraw(&resource);
    else
      placement_->Publish(&resource);
  }
  if ((key & kParameterBlockBit) != 0 && resource.IsComplete()) {
    control_->SetParameter(control_->GetWorld(), (key >> kKindShift) & kKindMask, resource.GetData(),
                           resource.GetTotalSize());
    container.Remove(key);
  }
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
