#include "Component/source/Lua/Work/Memory/Operator.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "Component/source/Lua/Work/Memory/Container.h"
#include "Component/source/Lua/Work/Memory/SyncWriterBase.h"
#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"
#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"

namespace Component::Lua::GameEngine::Work::Memory {

Operator::Operator(std::unique_ptr<ContainerInterface> save, std::unique_ptr<ContainerInterface> temp,
                   std::unique_ptr<ContainerInterface> sync) {
  containers_.reserve(kAreasReserved);
  containers_.push_back(std::move(save));
  containers_.push_back(std::move(temp));
  containers_.push_back(std::move(sync));
}

Operator::~Operator() {
  Release();
  changeListener_.reset();
}

void Operator::Release() {
  // A manager's drop may unbind holders from this operator (ForgetControl),
  // which only clears pointers: the list itself is walked by index.
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    WorkBinding& binding = *bindings_[i];
    if (binding.manager != nullptr) {
      if (binding.byOperator != 0) {
        binding.manager->DropByOperator(this);
      } else if (binding.holder != nullptr) {
        binding.manager->Unbind(binding.holder);
      }
    }
  }
  bindings_.clear();
  for (auto& container : containers_) container.reset();
  containers_.clear();
}

ContainerInterface* Operator::GetContainer(WorkArea area) const {
  return area < containers_.size() ? containers_[area].get() : nullptr;
}

ContainerInterface& Operator::ContainerOf(const WorkArea* area) const {
  ContainerInterface* container = GetContainer(*area);
  if (container == nullptr) throw std::out_of_range("work area without a container");
  return *container;
}

std::int32_t Operator::ChangeListenerCall1(std::int32_t a, std::int32_t b) {
  return changeListener_ ? changeListener_->PassThrough1(a, b) : 0;
}

std::int32_t Operator::ChangeListenerCall2(std::int32_t a, std::int32_t b) {
  return changeListener_ ? changeListener_->PassThrough2(a, b) : 0;
}

std::int32_t Operator::ChangeListenerCall3(std::int32_t a, const std::uint8_t* keyText,
                                           std::uint32_t keyLength, std::int32_t c, std::int32_t d) {
  if (!changeListener_) return 0;
  WorkUpdateRequest request;
  if (!ParseWorkUpdateRequest(keyText, keyLength, request)) return 0;
  return changeListener_->PassThrough3(a, request, c, d);
}

std::uint32_t Operator::GetSaveData(std::uint8_t* buffer, std::uint32_t size) {
  std::vector<std::uint8_t> save;
  ContainerOf(&kSaveArea).CopyOut(save);
  if (save.empty()) return 0;
  std::memset(buffer, 0, size);
  // The caller sizes the buffer from the declared layout; never copy past it.
  std::memcpy(buffer, save.data(), std::min<std::size_t>(save.size(), size));
  return size;
}

ContainerInterface* Operator::SaveContainerOf(WorkOperatorInterface* other) const {
  auto* op = dynamic_cast<Operator*>(other);
  return op == nullptr ? nullptr : op->GetContainer(kSaveArea);
}

bool Operator::SaveEquals(WorkOperatorInterface* other) {
  if (other == this) return true;
  ContainerInterface* theirs = SaveContainerOf(other);
  return theirs != nullptr && ContainerOf(&kSaveArea).Equals(theirs);
}

void Operator::CopySaveFrom(WorkOperatorInterface* other) {
  if (other == this) return;
  ContainerInterface* theirs = SaveContainerOf(other);
  if (theirs != nullptr) ContainerOf(&kSaveArea).Assign(theirs);
}

void Operator::CopySaveOut(std::vector<std::uint8_t>& out) {
  ContainerOf(&kSaveArea).CopyOut(out);
}

void Operator::CopySaveIn(const std::vector<std::uint8_t>& in) {
  ContainerOf(&kSaveArea).CopyIn(in);
}

void Operator::CopySyncIn(const std::vector<std::uint8_t>& in) {
  ContainerOf(&kSyncArea).CopyIn(in);
}

void Operator::Resize(const WorkArea* area, std::uint32_t size) {
  ContainerOf(area).Resize(size);
}

void Operator::Read(const WorkArea* area, void* dest, std::uint32_t offset, std::uint16_t size) {
  ContainerOf(area).Read(dest, offset, size);
}

bool Operator::Write(const WorkArea* area, std::uint32_t offset, const void* src, std::uint16_t size) {
  return ContainerOf(area).Write(offset, src, size, this);
}

bool Operator::GetBit(const WorkArea* area, std::uint32_t offset, std::uint8_t bit) {
  return ContainerOf(area).GetBit(offset, bit);
}

bool Operator::SetBit(const WorkArea* area, std::uint32_t offset, std::uint8_t bit, bool value) {
  return ContainerOf(area).SetBit(offset, bit, value, this);
}

void Operator::CopyOut(const WorkArea* area, std::vector<std::uint8_t>& out) {
  ContainerOf(area).CopyOut(out);
}

void Operator::CopyIn(const WorkArea* area, const std::vector<std::uint8_t>& in) {
  ContainerOf(area).CopyIn(in);
}

void Operator::SetSharedWorkType(const WorkArea* area, std::int16_t type) {
  ContainerOf(area).SetSharedWorkType(type);
}

void Operator::NotifyExternalChange(const WorkArea* area, std::uint32_t offset, const ChangeExtent* extent,
                                    std::uint8_t value, const std::uint32_t* pathHash, const void* tag,
                                    const std::int16_t* sharedType) {
  ContainerOf(area).NotifyExternalChange(offset, extent, value, pathHash, tag, sharedType);
}

bool Operator::HasSync() const {
  return GetContainer(kSyncArea) != nullptr;
}

bool Operator::HasSaveData() {
  std::vector<std::uint8_t> save;
  ContainerOf(&kSaveArea).CopyOut(save);
  return !save.empty();
}

void Operator::SetSharedWork(SharedWorkInterface* provider) {
  ContainerOf(&kSaveArea).SetSharedAccess(provider, kSaveArea);
  ContainerOf(&kTempArea).SetSharedAccess(provider, kTempArea);
  if (HasSync()) ContainerOf(&kSyncArea).SetSharedAccess(provider, kSyncArea);
}

ChangeListenerInterface* Operator::SetChangeListener(std::unique_ptr<ChangeListenerInterface> listener) {
  if (changeListener_) return changeListener_.get();
  changeListener_ = std::move(listener);
  ContainerOf(&kSaveArea).SetChangeListener(changeListener_.get());
  ContainerOf(&kTempArea).SetChangeListener(changeListener_.get());
  return changeListener_.get();
}

void Operator::SetSyncListener(std::unique_ptr<SyncWriterSetListenerInterface> listener) {
  ContainerOf(&kSyncArea).SetSyncListener(std::move(listener));
}

void Operator::PostSyncWriter(std::uint32_t offset, std::unique_ptr<SyncWriterBase> writer,
                              const std::uint8_t* key, const std::int16_t* sharedType) {
  ContainerOf(&kSyncArea).PostSyncWriter(offset, std::move(writer), key, sharedType);
}

bool Operator::GetSyncListenerMode() {
  return ContainerOf(&kSyncArea).GetSyncListenerMode();
}

void Operator::AddBinding(std::unique_ptr<WorkBinding> binding) {
  if (bindings_.empty()) bindings_.reserve(kBindingsReserved);
  bindings_.push_back(std::move(binding));
}

void Operator::ForgetControl(WorkHolder* holder) {
  for (auto& binding : bindings_) {
    if (binding->holder == holder) binding->holder = nullptr;
  }
}

std::unique_ptr<Operator> CreateWorkOperator() {
  return std::make_unique<Operator>(std::make_unique<SingleThreadContainer>(),
                                    std::make_unique<SingleThreadContainer>(), nullptr);
}

std::unique_ptr<Operator> CreateSyncWorkOperator(std::unique_ptr<SyncWriterSetListenerInterface> listener) {
  auto op = std::make_unique<Operator>(std::make_unique<SingleThreadContainer>(),
                                       std::make_unique<SingleThreadContainer>(),
                                       std::make_unique<SyncContainer>());
  if (listener) op->SetSyncListener(std::move(listener));
  return op;
}

std::unique_ptr<Operator> CreateMultiThreadWorkOperator() {
  return std::make_unique<Operator>(std::make_unique<MultiThreadContainer>(),
                                    std::make_unique<MultiThreadContainer>(), nullptr);
}

}  // namespace Component::Lua::GameEngine::Work::Memory
