#include "src/Util/Cut/ChunkPlacement.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "src/Util/Cut/ReceivedBinaryData.h"
#include "src/Util/Cut/SwitchResource.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

namespace {

std::uint32_t Word(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint16_t Half(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The command's name field as a packet carries it: its length byte (the
// whole field, padded to four bytes), the text and zeros.
constexpr std::uint8_t kNameField[12] = {12, 'B', 'i', 'n', 'a', 'r', 'y', 'D', 'a', 't', 'a', 0};
constexpr std::size_t kNameAt = 4;
static_assert(kNameAt + sizeof(kNameField) + 18 == ChunkPlacement::kHeadLength);

// The chunks from `first` on of one resource; its places are reserved as
// the reads reach them. The places it filled whose packets never ran (a
// queue emptied at the end) are freed when the last holder lets go.
class ChunkRun final : public ToolPlacementRun {
 public:
  ChunkRun(SwitchResource* resource, std::uint32_t first, std::uint32_t count)
      : resource_(resource), first_(first), count_(count), placed_(count, false) {
    resource_->AddReference();
  }
  ~ChunkRun() override {
    for (std::uint32_t k = 0; k < count_; ++k)
      if (placed_[k]) resource_->Unreserve(first_ + k, first_ + k + 1, true);
    resource_->Release();
  }
  std::uint32_t Reserve(std::uint32_t k, std::uint32_t most) override {
    if (k >= count_) return 0;
    const std::uint32_t taken = resource_->Reserve(first_ + k, std::min(most, count_ - k));
    if (taken != 0) reservedEnd_ = std::max(reservedEnd_, k + taken);
    return taken;
  }
  void Placed(std::uint32_t k) override {
    if (k >= count_) return;
    placed_[k] = true;
    resource_->MarkPlaced(first_ + k);
  }
  void Unreserve(std::uint32_t k) override {
    if (k >= reservedEnd_) return;
    resource_->Unreserve(first_ + k, first_ + reservedEnd_, false);
    reservedEnd_ = k;
  }

 private:
  SwitchResource* resource_;
  std::uint32_t first_;
  std::uint32_t count_;
  std::uint32_t reservedEnd_ = 1;  // records below may be reserved (record 0 comes reserved)
  std::vector<bool> placed_;       // on the reading thread while it runs, then by the last holder
};

}  // namespace

ChunkPlacement::~ChunkPlacement() {
  for (SwitchResource* held : {published_, stagedResource_, spare_})
    if (held != nullptr) held->Release();
}

void ChunkPlacement::Publish(SwitchResource* resource) {
  SwitchResource* previous = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (resource == published_) return;
    if (resource != nullptr) resource->AddReference();
    previous = published_;
    published_ = resource;
  }
  if (previous != nullptr) previous->Release();
}

SwitchResource* ChunkPlacement::TakeStaged(std::uint32_t key, std::uint32_t totalSize, std::uint16_t serial,
                                           std::uint16_t chunkCount) {
  std::lock_guard<std::mutex> guard(lock_);
  SwitchResource* staged = stagedResource_;
  if (staged == nullptr || staged->GetKey() != key || staged->GetTotalSize() != totalSize ||
      staged->GetSerial() != serial || staged->GetChunkCount() != chunkCount)
    return nullptr;
  stagedResource_ = nullptr;
  return staged;
}

void ChunkPlacement::KeepSpare(SwitchResource* replaced) {
  if (replaced != nullptr) replaced->AddReference();
  SwitchResource* previous = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    previous = spare_;
    spare_ = replaced;
  }
  if (previous != nullptr) previous->Release();
}

void ChunkPlacement::Withdraw(const SwitchResource* resource) {
  SwitchResource* previous = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (resource == nullptr || resource != published_) return;
    previous = published_;
    published_ = nullptr;
  }
  previous->Release();
}

bool ChunkPlacement::IsChunkHead(const std::uint8_t* bytes, std::size_t count) {
  return bytes != nullptr && count == kHeadLength &&
         std::memcmp(bytes + kNameAt, kNameField, sizeof(kNameField)) == 0;
}

bool ChunkPlacement::Offer(void* context, const ToolPlacementQuery& query, ToolPlacementOffer& offer) {
  auto* self = static_cast<ChunkPlacement*>(context);
  if (self == nullptr || query.payload == nullptr || query.available < kHeadLength) return false;
  const std::uint8_t* head = query.payload;
  if (std::memcmp(head + kNameAt, kNameField, sizeof(kNameField)) != 0) return false;
  const std::uint32_t totalSize = Word(head + 16);
  const std::uint32_t key = Word(head + 20);
  const std::uint16_t serial = Half(head + 24);
  const std::uint16_t chunkCount = Half(head + 26);
  const std::uint16_t index = Half(head + kIndexAt);
  const std::uint16_t chunkLength = Half(head + 30);
  const std::uint16_t arrayLength = Half(head + 32);
  // A full chunk, its array exactly the chunk and nothing after it.
  if (chunkLength != SwitchResource::kChunkSize || arrayLength != chunkLength + 2 ||
      query.length != kHeadLength + chunkLength || (key & ReceivedBinaryData::kParameterBlockBit) != 0)
    return false;
  if (index >= chunkCount) return false;
  std::lock_guard<std::mutex> guard(self->lock_);
  SwitchResource* resource = self->published_;
  if (resource == nullptr || resource->GetKey() != key || resource->GetSerial() != serial ||
      resource->GetTotalSize() != totalSize || resource->GetChunkCount() != chunkCount) {
    resource = self->Stage(totalSize, key, serial, chunkCount);
    if (resource == nullptr) return false;
  }
  if (resource->Reserve(index, 1) != 1) return false;
  try {
    offer.run = new ChunkRun(resource, index, chunkCount - index);
  } catch (const std::bad_alloc&) {
    resource->Unreserve(index, index + 1, false);
    return false;
  }
  offer.headLength = kHeadLength;
  offer.counterAt = kIndexAt;
  offer.count = chunkCount - index;
  offer.to = resource->PlaceOf(index);
  offer.stride = SwitchResource::kChunkSize;
  ++self->offered_;
  return true;
}

SwitchResource* ChunkPlacement::Stage(std::uint32_t totalSize, std::uint32_t key, std::uint16_t serial,
                                      std::uint16_t chunkCount) {
  if (totalSize < kMinPlacedTotal) return nullptr;
  // One transfer received ahead at a time: while packets placed into the
  // last one still wait to run (their runs hold it), chunks of another are
  // copied as they come, so a tool switching between transfers cannot make
  // the reading thread hold a buffer for each.
  if (stagedResource_ != nullptr &&
      stagedResource_->GetReferences() > (stagedResource_ == published_ ? 2u : 1u))
    return nullptr;
  // The spare's memory when only the placement still holds it; new memory
  // otherwise (a resource that cannot be made leaves the chunk to be copied).
  SwitchResource* staged = SwitchResource::CreateReusing(spare_, totalSize, key, serial, chunkCount);
  if (staged == nullptr) return nullptr;
  for (SwitchResource** held : {&spare_, &stagedResource_, &published_}) {
    if (*held != nullptr) (*held)->Release();
    *held = nullptr;
  }
  staged->AddReference();
  stagedResource_ = staged;
  published_ = staged;
  ++staged_;
  return staged;
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
