#include "src/Lay/Library/LayoutBaseObjectCore.h"

#include <cstring>

#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Interfaces/LayoutGlobals.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

void DestroyReleasedBaseObject(ILayoutBaseObject* object, LayoutMemoryObject* memory) {
  if (ILayoutObjectFactory* factory = API::GetLayoutObjectFactory())
    factory->DestroyBaseObject(object);
  else
    delete memory;
}

LayoutBaseObject::~LayoutBaseObject() {
  for (std::uint32_t i = 0; i < slots_.GetCount(); ++i) delete slots_[i];
  slots_.ClearAndFree();
  ClearListenerEntries();
}

void LayoutBaseObject::IndexListener(ILayoutBaseObjectListener* listener, std::uint32_t position) {
  const auto key = reinterpret_cast<Common::PointerMapBase::Key>(listener);
  const std::uint32_t entry = listenerIndex_->Find(key);
  if (listenerIndex_->IsValid(entry))
    listenerIndex_->SetValueAt(entry, kRepeatedListener);
  else if (!listenerIndex_->Insert(key, position))
    ClearListenerIndex();
}

bool LayoutBaseObject::BuildListenerIndex() {
  listenerIndex_ = new (Common::PointerMapBase::kCategory) Common::PointerMapBase(4 * kIndexedListeners);
  if (listenerIndex_ != nullptr && listenerIndex_->GetCapacity() == 0) ClearListenerIndex();
  for (std::uint32_t i = 0; listenerIndex_ != nullptr && i < listeners_.GetCount(); ++i)
    if (listeners_[i] != nullptr) IndexListener(listeners_[i], i);
  return listenerIndex_ != nullptr;
}

void LayoutBaseObject::ClearListenerIndex() {
  delete listenerIndex_;
  listenerIndex_ = nullptr;
}

bool LayoutBaseObject::AppendListener(ILayoutBaseObjectListener* listener) {
  if (!listeners_.Append(listener)) return false;
  const std::uint32_t position = listeners_.GetCount() - 1;
  if (listenerIndex_ != nullptr) {
    if (listener != nullptr) IndexListener(listener, position);
  } else if (listeners_.GetCount() >= kIndexedListeners) {
    // Without memory for the map the listeners are searched, as below the threshold.
    BuildListenerIndex();
  }
  return true;
}

bool LayoutBaseObject::RemoveListenerEntry(ILayoutBaseObjectListener* listener) {
  if (listenerIndex_ == nullptr || listener == nullptr) {
    const std::int32_t found = listeners_.IndexOf(listener);
    if (found < 0) return false;
    const auto hole = static_cast<std::uint32_t>(found);
    ILayoutBaseObjectListener* moved = listeners_[listeners_.GetCount() - 1];
    listeners_.RemoveAt(hole);
    if (listenerIndex_ != nullptr && moved != nullptr && moved != listener) {
      const std::uint32_t entry = listenerIndex_->Find(reinterpret_cast<Common::PointerMapBase::Key>(moved));
      if (listenerIndex_->IsValid(entry) && listenerIndex_->ValueAt(entry) != kRepeatedListener)
        listenerIndex_->SetValueAt(entry, hole);
    }
    return true;
  }
  const auto key = reinterpret_cast<Common::PointerMapBase::Key>(listener);
  const std::uint32_t entry = listenerIndex_->Find(key);
  if (!listenerIndex_->IsValid(entry)) return false;
  const bool repeated = listenerIndex_->ValueAt(entry) == kRepeatedListener;
  const std::uint32_t hole = repeated ? static_cast<std::uint32_t>(listeners_.IndexOf(listener))
                                      : static_cast<std::uint32_t>(listenerIndex_->ValueAt(entry));
  ILayoutBaseObjectListener* moved = listeners_[listeners_.GetCount() - 1];
  listeners_.RemoveAt(hole);
  if (moved != nullptr && moved != listener) {
    const std::uint32_t movedEntry =
        listenerIndex_->Find(reinterpret_cast<Common::PointerMapBase::Key>(moved));
    if (listenerIndex_->IsValid(movedEntry) && listenerIndex_->ValueAt(movedEntry) != kRepeatedListener)
      listenerIndex_->SetValueAt(movedEntry, hole);
  }
  if (!repeated) {
    listenerIndex_->Erase(key);
    return true;
  }
  // Still listed at least once: a single remaining position is kept again.
  std::uint32_t remaining = 0;
  std::uint32_t position = 0;
  for (std::uint32_t i = 0; i < listeners_.GetCount() && remaining < 2; ++i)
    if (listeners_[i] == listener) {
      ++remaining;
      position = i;
    }
  if (remaining == 1) listenerIndex_->SetValueAt(listenerIndex_->Find(key), position);
  return true;
}

void LayoutBaseObject::ClearListenerEntries() {
  listeners_.ClearAndFree();
  ClearListenerIndex();
}

LayoutBaseObject::ResourceKey LayoutBaseObject::MakeKey(const char* text) {
  ResourceKey key{};
  if (text != nullptr) std::memcpy(key.data(), text, strnlen(text, kResourceKeySize));
  return key;
}

std::uint32_t LayoutBaseObject::GetInstanceCount() const {
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < listeners_.GetCount(); ++i)
    if (listeners_[i] != nullptr && listeners_[i]->IsInstanceObject()) ++count;
  return count;
}

ILayoutInstanceObject* LayoutBaseObject::GetInstance(std::uint32_t index) const {
  for (std::uint32_t i = 0; i < listeners_.GetCount(); ++i) {
    ILayoutBaseObjectListener* listener = listeners_[i];
    if (listener == nullptr || !listener->IsInstanceObject()) continue;
    if (index-- == 0) return listener->GetInstanceObject();
  }
  return nullptr;
}

std::int32_t LayoutBaseObject::AddResourceSlot(const ResourceKey& key, std::uint32_t typeCode) {
  Slot* slot = new (Slot::kCategory) Slot();
  if (slot == nullptr) return -1;
  slot->key = key;
  std::memcpy(slot->text, key.data(), kResourceKeySize);
  slot->typeCode = typeCode;
  if (!slots_.Append(slot)) {
    delete slot;
    return -1;
  }
  return static_cast<std::int32_t>(slots_.GetCount() - 1);
}

bool LayoutBaseObject::SetResource(std::int32_t index, ResourceNode* node) {
  Slot* slot = index >= 0 ? slots_.GetAt(static_cast<std::uint32_t>(index)) : nullptr;
  if (slot == nullptr) return false;
  slot->node = node;
  return true;
}

ResourceNode* LayoutBaseObject::GetResource(std::int32_t index) const {
  const Slot* slot = index >= 0 ? slots_.GetAt(static_cast<std::uint32_t>(index)) : nullptr;
  return slot != nullptr ? slot->node.Get() : nullptr;
}

ResourceNode* LayoutBaseObject::FindResourceByKey(const std::uint8_t* key) const {
  if (key == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < slots_.GetCount(); ++i)
    if (std::memcmp(slots_[i]->key.data(), key, kResourceKeySize) == 0) return slots_[i]->node.Get();
  return nullptr;
}

ResourceNode* LayoutBaseObject::FindSlotResource(std::uint32_t typeCode, const char* name16) const {
  const ResourceKey key = MakeKey(name16);
  for (std::uint32_t i = 0; i < slots_.GetCount(); ++i) {
    const Slot* slot = slots_[i];
    if ((typeCode == 0 || slot->typeCode == 0 || slot->typeCode == typeCode) && slot->key == key)
      return slot->node.Get();
  }
  return nullptr;
}

bool LayoutBaseObject::AreSlotsBound() const {
  for (std::uint32_t i = 0; i < slots_.GetCount(); ++i)
    if (slots_[i]->node.Get() == nullptr) return false;
  return true;
}

void LayoutBaseObject::AppendBoundResources(Common::TDynamicPointerArray<ResourceNode>& out) const {
  for (std::uint32_t i = 0; i < slots_.GetCount(); ++i)
    if (ResourceNode* node = slots_[i]->node.Get()) out.Append(node);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
