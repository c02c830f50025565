#include "Component/source/Lua/Work/Memory/Container.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "Component/source/Lua/Work/Memory/SyncWriterBase.h"
#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"

namespace Component::Lua::GameEngine::Work::Memory {

namespace {

constexpr std::uint8_t kHighestBit = 7;

void CheckBit(std::uint8_t bit) {
  if (bit > kHighestBit) throw std::out_of_range("work bit index above 7");
}

}  // namespace

ContainerBase::~ContainerBase() {
  if (sharedAccess_) delete access_;
}

void ContainerBase::Resize(std::uint32_t size) {
  access_->Resize(area_, size);
  RefreshInPlace();
}

void ContainerBase::RefreshInPlace() {
  inPlace_.bytes = area_.data();
  inPlace_.last = sharedAccess_
                      ? InPlaceView::kNowhere
                      : static_cast<std::int64_t>(area_.size()) - std::int64_t{InPlaceView::kWidest};
}

void ContainerBase::Read(void* dest, std::uint32_t offset, std::uint16_t size) {
  CheckedRead(dest, offset, size);
}

void ContainerBase::CheckedRead(void* dest, std::uint32_t offset, std::uint16_t size) {
  if (!InRange(offset, size)) {
    if (size != 0) std::memset(dest, 0, size);
    return;
  }
  // The area's own bytes, as the default access reads them (as the write does).
  if (!sharedAccess_) {
    if (size != 0) std::memcpy(dest, area_.data() + offset, size);
    return;
  }
  access_->Read(area_, dest, offset, size);
}

bool ContainerBase::Write(std::uint32_t offset, const void* src, std::uint16_t size,
                          WorkOperatorInterface* writer) {
  return WriteInPlace(offset, src, size, writer);
}

bool ContainerBase::CheckedWrite(std::uint32_t offset, const void* src, std::uint16_t size,
                                 WorkOperatorInterface* writer) {
  if (!InRange(offset, size)) return false;
  if (sharedAccess_) return access_->Write(area_, offset, src, size, writer);
  std::uint8_t* at = area_.data() + offset;
  return size > InPlaceView::kWidest ? detail::SimpleAccess::ReplaceBytes(at, src, size)
                                     : detail::SimpleAccess::WriteLocal(at, src, size);
}

bool ContainerBase::GetBit(std::uint32_t offset, std::uint8_t bit) {
  CheckBit(bit);
  if (!InRange(offset, 1)) return false;
  return access_->GetBit(area_, offset, bit);
}

bool ContainerBase::SetBit(std::uint32_t offset, std::uint8_t bit, bool value,
                           WorkOperatorInterface* writer) {
  return CheckedSetBit(offset, bit, value, writer);
}

bool ContainerBase::CheckedSetBit(std::uint32_t offset, std::uint8_t bit, bool value,
                                  WorkOperatorInterface* writer) {
  CheckBit(bit);
  if (!InRange(offset, 1)) return false;
  return access_->SetBit(area_, offset, bit, value, writer);
}

void ContainerBase::CopyOut(std::vector<std::uint8_t>& out) {
  access_->CopyOut(area_, out);
}

void ContainerBase::CopyIn(const std::vector<std::uint8_t>& in) {
  access_->CopyIn(area_, in);
  RefreshInPlace();
}

bool ContainerBase::IsEmpty() {
  return access_->IsEmpty(area_);
}

void ContainerBase::SetSharedAccess(SharedWorkInterface* provider, WorkArea area) {
  detail::AccessInterface* access = nullptr;
  if (area == kSaveArea) {
    access = new detail::SharedSaveAccess(provider);
  } else if (area == kTempArea) {
    access = new detail::SharedTempAccess(provider);
  } else {
    access = new detail::SharedSyncAccess(provider);
  }
  if (sharedAccess_) delete access_;
  access_ = access;
  sharedAccess_ = true;
  RefreshInPlace();
}

void ContainerBase::SetSharedWorkType(std::int16_t type) {
  access_->SetSharedWorkType(type);
}

void ContainerBase::SetSyncListener(std::unique_ptr<SyncWriterSetListenerInterface>) {}

void ContainerBase::PostSyncWriter(std::uint32_t, std::unique_ptr<SyncWriterBase>, const std::uint8_t*,
                                   const std::int16_t*) {}

bool MultiThreadContainer::Write(std::uint32_t offset, const void* src, std::uint16_t size,
                                 WorkOperatorInterface* writer) {
  if (!ContainerBase::Write(offset, src, size, writer)) return false;
  if (listener_ != nullptr && size < kLargeValueBytes) {
    ChangeNotice notice;
    notice.container = this;
    notice.offset = offset;
    notice.sharedWorkType = GetSharedWorkType();
    notice.extent = size;
    notice.large = size >= kLargeValueBytes ? 1 : 0;
    listener_->OnWrite(notice);
  }
  return true;
}

bool MultiThreadContainer::SetBit(std::uint32_t offset, std::uint8_t bit, bool value,
                                  WorkOperatorInterface* writer) {
  if (!ContainerBase::SetBit(offset, bit, value, writer)) return false;
  if (listener_ != nullptr) {
    ChangeNotice notice;
    notice.container = this;
    notice.offset = offset;
    notice.sharedWorkType = GetSharedWorkType();
    notice.extent = bit;
    notice.isBit = 1;
    listener_->OnWrite(notice);
  }
  return true;
}

bool MultiThreadContainer::Equals(ContainerInterface* other) {
  std::vector<std::uint8_t> theirs;
  other->CopyOut(theirs);
  std::vector<std::uint8_t> ours;
  ContainerBase::CopyOut(ours);
  return theirs == ours;
}

void MultiThreadContainer::Assign(ContainerInterface* other) {
  std::vector<std::uint8_t> theirs;
  other->CopyOut(theirs);
  CopyIn(theirs);
}

void MultiThreadContainer::NotifyExternalChange(std::uint32_t offset, const ChangeExtent* extent,
                                                std::uint8_t value, const std::uint32_t* pathHash,
                                                const void* tag, const std::int16_t* type) {
  if (listener_ == nullptr) return;
  ChangeNotice notice;
  notice.container = this;
  notice.offset = offset;
  notice.sharedWorkType = *type;
  notice.extent = extent->sizeOrBit;
  notice.isBit = extent->isBit;
  notice.value = value;
  notice.large = extent->sizeOrBit >= kLargeValueBytes ? 1 : 0;
  listener_->OnExternalChange(notice, pathHash, tag);
}

SyncContainer::~SyncContainer() {
  listener_.reset();
}

void SyncContainer::SetSyncListener(std::unique_ptr<SyncWriterSetListenerInterface> listener) {
  if (listener.get() == listener_.get()) {
    (void)listener.release();
    return;
  }
  listener_ = std::move(listener);
}

void SyncContainer::PostSyncWriter(std::uint32_t offset, std::unique_ptr<SyncWriterBase> writer,
                                   const std::uint8_t* key, const std::int16_t* type) {
  if (listener_ == nullptr || writer == nullptr) return;
  writer->BindTo(this, offset);
  writer->Bind();
  std::unique_ptr<SyncWriterInterface> handed;
  if (*type == kNoSharedWork) {
    handed = std::move(writer);
  } else {
    handed = std::make_unique<SyncWriterWithSharedWorkType>(std::move(writer), *type);
  }
  listener_->AddWriter(std::move(handed), key);
}

bool SyncContainer::GetSyncListenerMode() {
  return listener_ == nullptr ? true : listener_->GetMode();
}

bool SyncContainer::SetBit(std::uint32_t offset, std::uint8_t bit, bool value) {
  return CheckedSetBit(offset, bit, value, nullptr);
}

void SyncContainer::OnValueDropped(std::uint32_t offset, std::uint32_t received, std::uint32_t accepted) {
  if (dropped_++ == 0) {
    std::fprintf(stderr, "work sync: dropped a value of %u bytes at offset %u (the item takes %u)\n",
                 received, offset, accepted);
  }
}

}  // namespace Component::Lua::GameEngine::Work::Memory
