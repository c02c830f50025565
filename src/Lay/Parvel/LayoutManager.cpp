#include "src/Lay/Parvel/LayoutManager.h"

#include <algorithm>

#include "src/Lay/Parvel/ILayoutManagerListener.h"
#include "src/Lay/Parvel/LayoutBaseObject.h"
#include "src/Lay/Parvel/LayoutBlock.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutTypes.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

LayoutManager::LayoutManager()
    : drawEnvs_(new (LayoutDrawEnvContainer::kCategory) LayoutDrawEnvContainer()) {}

LayoutManager::~LayoutManager() {
  Finalize();
}

void LayoutManager::Finalize() {
  // A copy: a listener may remove itself while it is told.
  const std::vector<ILayoutManagerListener*> listeners = listeners_;
  for (ILayoutManagerListener* listener : listeners) listener->OnFinalize(this);
  while (!blocks_.empty()) DestroyBlock(blocks_.back().get());
  baseObjects_.clear();
  if (drawEnvs_ != nullptr) drawEnvs_->Clear();
}

LayoutBaseObject* LayoutManager::CreateBaseObject(std::int32_t kind, const char* name) {
  if (name == nullptr) return nullptr;
  std::unique_ptr<LayoutBaseObject> object(new (LayoutBaseObject::kCategory) LayoutBaseObject(kind, name));
  if (object == nullptr) return nullptr;
  baseObjects_.push_back(std::move(object));
  return baseObjects_.back().get();
}

LayoutBaseObject* LayoutManager::FindBaseObjectByName(const char* name) const {
  const std::int32_t code = LayoutClassCode(name);
  for (const auto& object : baseObjects_)
    if (SameLayoutName(object->GetNameCode(), object->GetName(), code, name)) return object.get();
  return nullptr;
}

LayoutBaseObject* LayoutManager::FindBaseObjectOfKindByName(std::int32_t kind, const char* name) const {
  const std::int32_t code = LayoutClassCode(name);
  for (const auto& object : baseObjects_)
    if (object->GetType() == kind && SameLayoutName(object->GetNameCode(), object->GetName(), code, name))
      return object.get();
  return nullptr;
}

LayoutBlock* LayoutManager::CreateBlock(const char* name) {
  std::unique_ptr<LayoutBlock> block(new (LayoutBlock::kCategory) LayoutBlock(this, name));
  if (block == nullptr) return nullptr;
  blocks_.push_back(std::move(block));
  return blocks_.back().get();
}

bool LayoutManager::DestroyBlock(LayoutBlock* block) {
  auto it = std::find_if(blocks_.begin(), blocks_.end(), [block](const auto& b) { return b.get() == block; });
  if (it == blocks_.end()) return false;
  const std::vector<ILayoutManagerListener*> listeners = listeners_;
  for (ILayoutManagerListener* listener : listeners) listener->OnDestroyBlock(this, block);
  std::unique_ptr<LayoutBlock> gone = std::move(*it);
  blocks_.erase(it);
  return true;
}

LayoutBlock* LayoutManager::GetBlock(std::int32_t index) const {
  return index >= 0 && index < GetBuiltBlockCount() ? blocks_[static_cast<std::size_t>(index)].get()
                                                    : nullptr;
}

LayoutBlock* LayoutManager::FindBlockByName(const char* name) const {
  for (const auto& block : blocks_)
    if (block->HasName(name)) return block.get();
  return nullptr;
}

LayoutInstanceObject* LayoutManager::FindInstanceObjectOfKindByName(std::int32_t kind,
                                                                    const char* name) const {
  for (const auto& block : blocks_)
    if (LayoutInstanceObject* found = block->FindInstanceObjectOfKindByName(kind, name)) return found;
  return nullptr;
}

LayoutInstanceObject* LayoutManager::FindInstanceObjectByName(const char* name) const {
  for (const auto& block : blocks_)
    if (LayoutInstanceObject* found = block->FindInstanceObjectByName(name)) return found;
  return nullptr;
}

void LayoutManager::AddManagerListener(ILayoutManagerListener* listener) {
  if (listener != nullptr) listeners_.push_back(listener);
}

void LayoutManager::RemoveManagerListener(ILayoutManagerListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  *it = listeners_.back();
  listeners_.pop_back();
}

void LayoutManager::OnCreateInstanceObject(LayoutBlock* block, LayoutInstanceObject* instance) {
  const std::vector<ILayoutManagerListener*> listeners = listeners_;
  for (ILayoutManagerListener* listener : listeners) listener->OnCreateInstanceObject(this, block, instance);
}

void LayoutManager::OnReleaseInstanceObject(LayoutInstanceObject* instance) {
  const std::vector<ILayoutManagerListener*> listeners = listeners_;
  for (ILayoutManagerListener* listener : listeners)
    listener->OnReleaseInstanceObject(this, instance != nullptr ? instance->GetBlock() : nullptr, instance);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
