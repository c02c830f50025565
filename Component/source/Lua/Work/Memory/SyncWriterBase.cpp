#include "Component/source/Lua/Work/Memory/SyncWriterBase.h"

#include <algorithm>
#include <utility>

#include "Component/source/Lua/Work/Memory/ByteOrder.h"
#include "Component/source/Lua/Work/Memory/WorkArea.h"

namespace Component::Lua::GameEngine::Work::Memory {

SyncWriterBase::SyncWriterBase() : swap_(HostNeedsByteSwap() ? 1 : 0) {}

void SyncWriterBase::Receive(const std::uint8_t* data, std::uint16_t size,
                             const SyncWriterLargeDataCheckerInterface* checker) {
  if (Store(data, size, checker)) dirty_ = 1;
}

void SyncWriterBase::Flush() {
  if (dirty_ == 0) return;
  Apply();
  dirty_ = 0;
}

void SyncWriterBase::BindTo(SyncWriterContainerInterface* target, std::uint32_t offset) {
  target_ = target;
  const SyncContainer* area = dynamic_cast<const SyncContainer*>(target);
  view_ = area != nullptr ? &area->GetInPlaceView() : &kNoInPlaceView;
  offset_ = offset;
}

void SyncWriterBase::Drop(std::uint32_t received, std::uint32_t accepted) {
  ++dropped_;
  if (target_ != nullptr) target_->OnValueDropped(offset_, received, accepted);
}

void SyncWriterBase::PutThroughTarget(std::uint32_t offset, const void* src, std::uint16_t size) const {
  if (target_ != nullptr) target_->Write(offset, src, size);
}

void SyncWriterBase::WritePieces(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    const std::size_t piece = std::min(kLargestWrite, count - done);
    Put(offset + static_cast<std::uint32_t>(done), bytes + done, static_cast<std::uint16_t>(piece));
    done += piece;
  }
}

SyncWriterWithSharedWorkType::SyncWriterWithSharedWorkType(std::unique_ptr<SyncWriterBase> inner,
                                                           std::int16_t type)
    : inner_(std::move(inner)), type_(type) {}

void SyncWriterWithSharedWorkType::Receive(const std::uint8_t* data, std::uint16_t size,
                                           const SyncWriterLargeDataCheckerInterface* checker) {
  inner_->Receive(data, size, checker);
}

void SyncWriterWithSharedWorkType::Flush() {
  SyncWriterContainerInterface* target = inner_->GetTarget();
  if (target == nullptr) {
    inner_->Flush();
    return;
  }
  target->SetSharedWorkType(type_);
  inner_->Flush();
  target->SetSharedWorkType(kNoSharedWork);
}

}  // namespace Component::Lua::GameEngine::Work::Memory
