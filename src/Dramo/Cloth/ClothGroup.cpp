#include "src/Dramo/Cloth/ClothGroup.h"

#include "src/Dramo/Cloth/CapsuleChainObject.h"
#include "src/Dramo/Cloth/ChainObject.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

namespace {

// Release, then destroy; the memory goes back only when the list is not
// borrowed (a borrowed list's items lie in the same placement block).
template <typename T>
void ClearList(Base::BaseArray<T*>& list) {
  const bool borrowed = list.IsBorrowed();
  for (std::size_t i = 0; i < list.Size(); ++i) {
    T* item = list[i];
    if (item == nullptr) continue;
    item->Release();
    if (borrowed) {
      item->~T();
    } else {
      delete item;
    }
  }
  list.Release();
}

template <typename T>
void FreeList(Base::BaseArray<T*>& list) {
  for (std::size_t i = 0; i < list.Size(); ++i) {
    if (list[i] == nullptr) continue;
    list[i]->Release();
    delete list[i];
  }
  list.Release();
}

}  // namespace

void ClothGroup::PrepareStep() {
  for (std::size_t i = 0; i < forces_.Size(); ++i) forces_[i]->AdvanceClock(timeScale_);
  for (std::size_t c = 0; c < containers_.Size(); ++c) {
    IConstContainer* container = containers_[c];
    const std::int32_t count = container->GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
      if (IConstraint* constraint = container->GetConstraint(i)) constraint->Prepare();
    }
  }
}

void ClothGroup::Step(bool writeBack, float weight, bool update) {
  for (std::size_t i = 0; i < objects_.Size(); ++i) {
    IObject* object = objects_[i];
    switch (object->GetKind()) {
      case kChainObject: {
        auto* chain = static_cast<ChainObject*>(object);
        chain->Step(this, timeScale_);
        if (writeBack) chain->WriteBack(weight, update);
        break;
      }
      case kCapsuleChainObject: {
        auto* capsules = static_cast<CapsuleChainObject*>(object);
        capsules->Step(this, timeScale_);
        if (writeBack) capsules->WriteBack(weight, update);
        break;
      }
      default:
        break;
    }
  }
}

void ClothGroup::Clear() {
  ClearList(containers_);
  ClearList(objects_);
  ClearList(collisions_);
  ClearList(forces_);
  ClearList(operators_);
}

void ClothGroup::Translate(const Vector& offset) {
  for (std::size_t i = 0; i < objects_.Size(); ++i) objects_[i]->Translate(offset);
}

bool ClothManager::AddItem(int list, ClothItem* item) {
  if (list < 0 || list >= 5) return false;
  return lists_[list].PushBack(item);
}

void ClothManager::SetExtraObject(ClothItem* item) {
  delete extra_;
  extra_ = item;
}

void ClothManager::Clear() {
  FreeList(lists_[1]);
  for (std::size_t i = 0; i < groups_.Size(); ++i) {
    if (groups_[i] == nullptr) continue;
    groups_[i]->Clear();
    delete groups_[i];
  }
  groups_.Release();
  FreeList(lists_[0]);
  FreeList(lists_[2]);
  FreeList(lists_[3]);
  FreeList(lists_[4]);
  delete extra_;
  extra_ = nullptr;
}

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
