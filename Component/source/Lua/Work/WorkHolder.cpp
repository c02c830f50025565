#include "Component/source/Lua/Work/WorkHolder.h"

#include <cstring>
#include <numeric>
#include <utility>

#include "Component/source/Lua/Work/Memory/SyncWriterBase.h"

namespace Component::Lua::GameEngine {

namespace {

using Work::WorkArea;

bool NameIs(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& candidate) {
  return name.GetByteLength() != 0 && name == candidate;
}

}  // namespace

WorkHolder::WorkHolder(Work::Memory::Operator* op, std::unique_ptr<SharedWorkInterface> binder)
    : operator_(op), binder_(std::move(binder)) {
  if (binder_ && operator_ != nullptr) operator_->SetSharedWork(binder_.get());
}

WorkHolder::WorkHolder(std::unique_ptr<Work::Memory::Operator> op)
    : operator_(op.get()), owned_(std::move(op)) {}

WorkHolder::~WorkHolder() = default;

void WorkHolder::AllocateSlot(WorkArea area, std::uint32_t workSlot, std::uint32_t size) {
  std::vector<std::uint32_t>& bases = slotBases_[area];
  bases.resize(std::size_t{workSlot} + 2, 0);
  const std::uint32_t end = size + std::accumulate(bases.begin(), bases.end(), std::uint32_t{0});
  bases[std::size_t{workSlot} + 1] = end;
  if (operator_ != nullptr) operator_->Resize(&area, end);
}

bool WorkHolder::SlotBase(WorkArea area, std::uint32_t workSlot, std::uint32_t& base) const {
  if (area >= Work::kAreaCount || workSlot >= slotBases_[area].size()) return false;
  base = slotBases_[area][workSlot];
  return true;
}

bool WorkHolder::Locate(WorkArea area, std::uint32_t workSlot, std::uint32_t offset,
                        std::uint32_t& at) const {
  std::uint32_t base = 0;
  if (operator_ == nullptr || !SlotBase(area, workSlot, base) || offset > 0xFFFFFFFFu - base) return false;
  at = base + offset;
  return true;
}

bool WorkHolder::Write(WorkArea area, std::uint32_t workSlot, std::uint32_t offset, const void* src,
                       std::uint16_t size) {
  std::uint32_t at = 0;
  if (!Locate(area, workSlot, offset, at)) return false;
  return operator_->Write(&area, at, src, size);
}

void WorkHolder::Read(WorkArea area, std::uint32_t workSlot, void* dest, std::uint32_t offset,
                      std::uint16_t size) {
  std::uint32_t at = 0;
  if (!Locate(area, workSlot, offset, at)) {
    if (size != 0) std::memset(dest, 0, size);
    return;
  }
  operator_->Read(&area, dest, at, size);
}

bool WorkHolder::SetBit(WorkArea area, std::uint32_t workSlot, std::uint32_t offset, std::uint8_t bit,
                        bool value) {
  std::uint32_t at = 0;
  if (!Locate(area, workSlot, offset, at)) return false;
  return operator_->SetBit(&area, at, bit, value);
}

bool WorkHolder::GetBit(WorkArea area, std::uint32_t workSlot, std::uint32_t offset, std::uint8_t bit) {
  std::uint32_t at = 0;
  if (!Locate(area, workSlot, offset, at)) return false;
  return operator_->GetBit(&area, at, bit);
}

void WorkHolder::NotifyExternalChange(WorkArea area, std::uint32_t workSlot, std::uint32_t offset,
                                      const Work::Memory::ChangeExtent* extent, std::uint8_t value,
                                      const std::uint32_t* pathHash, const void* tag,
                                      const std::int16_t* sharedType) {
  std::uint32_t at = 0;
  if (!Locate(area, workSlot, offset, at)) return;
  operator_->NotifyExternalChange(&area, at, extent, value, pathHash, tag, sharedType);
}

void WorkHolder::PostSyncWriter(std::uint32_t workSlot, std::uint32_t offset,
                                std::unique_ptr<Work::Memory::SyncWriterBase> writer, const std::uint8_t* key,
                                const std::int16_t* sharedType) {
  std::uint32_t at = 0;
  if (!Locate(Work::kSyncArea, workSlot, offset, at)) return;
  operator_->PostSyncWriter(at, std::move(writer), key, sharedType);
}

bool WorkHolder::HasSync() const {
  return operator_ != nullptr && operator_->HasSync();
}

bool WorkHolder::GetSyncListenerMode() {
  return HasSync() ? operator_->GetSyncListenerMode() : true;
}

WorkObjectInterface* WorkHolder::FindWorkObject(const InternedString& className) const {
  auto it = workObjects_.find(className);
  return it == workObjects_.end() ? nullptr : it->second.get();
}

void WorkHolder::AddWorkObject(const InternedString& className, std::unique_ptr<WorkObjectInterface> object) {
  workObjects_[className] = std::move(object);
}

AssignBlock WorkHolder::GetAssignBlock(WorkArea area, const InternedString& className) const {
  if (className.IsEmpty()) return {0, 0};
  const WorkObjectInterface* object = FindWorkObject(className);
  return object == nullptr ? AssignBlock{0, 0} : object->GetAssignBlock(area);
}

void WorkHolder::SwapByteOrder(LuaGameEngine engine) {
  for (auto& entry : workObjects_) entry.second->SwapByteOrder(engine);
}

SharedKind WorkHolder::SharedKindOf(WorkArea area, const Yorb::Misc::Utf8String& name) const {
  if (!binder_) return SharedKind::NotShared;
  const SharedWorkInterface& b = *binder_;
  if (area == Work::kSyncArea) {
    if (NameIs(name, b.GetSyncWholeName()) || NameIs(name, b.GetSyncWholeName2())) return SharedKind::Whole;
    if (NameIs(name, b.GetSyncPerElementName()) || NameIs(name, b.GetSyncPerElementName2())) {
      return SharedKind::PerElement;
    }
    return SharedKind::NotShared;
  }
  const bool save = area == Work::kSaveArea;
  if (NameIs(name, save ? b.GetSaveWholeName() : b.GetTempWholeName())) return SharedKind::Whole;
  if (NameIs(name, save ? b.GetSavePerElementName() : b.GetTempPerElementName()))
    return SharedKind::PerElement;
  return SharedKind::NotShared;
}

void WorkHolder::RegisterSharedRange(WorkArea area, std::uint32_t workSlot, std::uint32_t offset,
                                     std::uint32_t size) {
  std::uint32_t base = 0;
  if (!binder_ || !SlotBase(area, workSlot, base)) return;
  if (area == Work::kSaveArea) {
    binder_->RegisterSaveRange(base + offset, size);
  } else if (area == Work::kTempArea) {
    binder_->RegisterTempRange(base + offset, size);
  } else {
    binder_->RegisterSyncRange(base + offset, size);
  }
}

void WorkHolder::RegisterSharedCount(WorkArea area, std::uint32_t count) {
  if (!binder_) return;
  if (area == Work::kSaveArea) {
    binder_->RegisterSaveCount(count);
  } else if (area == Work::kTempArea) {
    binder_->RegisterTempCount(count);
  } else {
    binder_->RegisterSyncCount(count);
  }
}

void WorkHolder::RegisterSharedElement(WorkArea area, std::uint32_t index, std::uint32_t workSlot,
                                       std::uint32_t offset, std::uint32_t size) {
  std::uint32_t base = 0;
  if (!binder_ || !SlotBase(area, workSlot, base)) return;
  if (area == Work::kSaveArea) {
    binder_->RegisterSaveElement(index, base + offset, size);
  } else if (area == Work::kTempArea) {
    binder_->RegisterTempElement(index, base + offset, size);
  } else {
    binder_->RegisterSyncElement(index, base + offset, size);
  }
}

void WorkHolder::SetSharedWorkType(WorkArea area, std::int16_t type) {
  if (binder_ && operator_ != nullptr) operator_->SetSharedWorkType(&area, type);
}

void WorkHolder::ReleaseObjectReferences(LuaGameEngine engine) {
  for (auto& entry : workObjects_) {
    for (WorkArea area = 0; area < Work::kAreaCount; ++area) entry.second->ReleaseReferences(engine, area);
  }
}

void WorkHolder::Unbind(LuaGameEngine engine) {
  ReleaseObjectReferences(engine);
  if (operator_ != nullptr) operator_->ForgetControl(this);
  operator_ = nullptr;
}

void WorkHolder::Destroy(LuaGameEngine engine) {
  if (operator_ != nullptr) ReleaseObjectReferences(engine);
  workObjects_.clear();
  Work::Memory::Operator* op = operator_;
  if (op == nullptr) {
    owned_.reset();
    return;
  }
  if (owned_) {
    // The operator's release may unbind this holder (clearing operator_);
    // the owned pointer keeps it alive until it is deleted here.
    op->Release();
    owned_.reset();
  } else {
    op->ForgetControl(this);
  }
  operator_ = nullptr;
}

}  // namespace Component::Lua::GameEngine
