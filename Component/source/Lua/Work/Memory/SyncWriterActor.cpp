#include "Component/source/Lua/Work/Memory/SyncWriterActor.h"

#include <algorithm>

namespace Component::Lua::GameEngine::Work::Memory {

namespace {
constexpr std::size_t kIndexBytes = 4;
}  // namespace

IndividualIndex SyncWriterActor::ReadIndex(const std::uint8_t* bytes, std::size_t count) const {
  std::uint8_t raw[kIndexBytes] = {0, 0, 0, 0};
  std::copy(bytes, bytes + count, raw);
  if (Swaps()) std::reverse(raw, raw + kIndexBytes);
  return static_cast<IndividualIndex>(raw[0] | (raw[1] << 8) | (raw[2] << 16) |
                                      (std::uint32_t{raw[3]} << 24));
}

bool SyncWriterActor::Store(const std::uint8_t* data, std::uint16_t size,
                            const SyncWriterLargeDataCheckerInterface*) {
  if (size > kIndexBytes) {
    Drop(size, kIndexBytes);
    return false;
  }
  if (held_ != kInvalidIndividualIndex && engine_->IsClient(held_)) engine_->ReleaseByIndex(held_);
  held_ = ReadIndex(data, size);
  alive_ = 0;
  if (engine_->IsClient(held_)) {
    engine_->Retain(held_);
    if (engine_->FindClientControl(held_) == ActorLookup::Active) alive_ = 1;
  }
  return true;
}

bool SyncWriterActor::IsReady() {
  if (!IsDirty()) return false;
  if (!engine_->IsClient(held_)) return true;
  if (alive_ != 0) return true;
  ActorLookup control = engine_->FindClientControl(held_);
  if (control == ActorLookup::None) {
    if (engine_->IsStaticControlPending(held_)) return false;
    control = engine_->GetStaticControl(held_);
    if (control == ActorLookup::None) return false;
  }
  if (control == ActorLookup::Active) alive_ = 1;
  return alive_ != 0;
}

void SyncWriterActor::Apply() {
  if (GetTarget() == nullptr) return;
  std::uint8_t old[kIndexBytes] = {0, 0, 0, 0};
  GetTarget()->Read(old, GetOffset(), kIndexBytes);
  const IndividualIndex previous = ReadIndex(old, kIndexBytes);
  if (engine_->IsClient(previous)) engine_->ReleaseByIndex(previous);
  std::uint8_t bytes[kIndexBytes];
  for (std::size_t i = 0; i < kIndexBytes; ++i) bytes[i] = static_cast<std::uint8_t>(held_ >> (8 * i));
  if (Swaps()) std::reverse(bytes, bytes + kIndexBytes);
  GetTarget()->Write(GetOffset(), bytes, kIndexBytes);
  held_ = kInvalidIndividualIndex;
}

bool SyncWriterActorArray::IsReady() {
  if (!IsComplete()) return false;
  if (elements_.empty()) {
    const std::uint32_t count = GetExpectedSize() / kElementBytes;
    elements_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      auto element = std::make_unique<SyncWriterActor>(engine_);
      element->SetSwap(Swaps());
      element->BindTo(GetTarget(), GetOffset() + kElementBytes * i);
      element->Bind();
      elements_.push_back(std::move(element));
    }
  }
  if (!IsPrepared()) {
    const std::uint8_t* bytes = CollectedBytes();
    for (std::size_t i = 0; i < elements_.size(); ++i) {
      elements_[i]->Receive(bytes + kElementBytes * i, kElementBytes, nullptr);
    }
    MarkPrepared();
  }
  bool ready = true;
  for (auto& element : elements_) ready = element->IsReady() && ready;
  return ready;
}

void SyncWriterActorArray::Apply() {
  for (auto& element : elements_) element->Flush();
  ClearCollected();
}

}  // namespace Component::Lua::GameEngine::Work::Memory
