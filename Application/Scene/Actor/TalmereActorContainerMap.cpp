#include "Application/Scene/Actor/TalmereActorContainerMap.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/TalmereActor.h"

namespace Application::Scene::Actor {

void TalmereActorContainerMap::AddActor(TalmereActor* actor) {
  if (actor == nullptr || Contains(actor)) return;
  ids_.emplace(actor->GetId(), actor);
  list_.push_back(actor);
  ++count_;
  changed_ = true;
  topLevelStale_ = true;
}

bool TalmereActorContainerMap::Add(TalmereActor* actor) {
  if (actor == nullptr || ids_.count(actor->GetId()) != 0) return false;
  AddActor(actor);
  return true;
}

void TalmereActorContainerMap::Remove(TalmereActor* actor, bool deferDelete) {
  auto at = std::find(list_.begin(), list_.end(), actor);
  if (actor == nullptr || at == list_.end()) return;
  auto id = ids_.find(actor->GetId());
  if (id != ids_.end() && id->second == actor) {
    ids_.erase(id);
    // Another listed actor of the same id takes the id over.
    for (TalmereActor* other : list_) {
      if (other != nullptr && other != actor && other->GetId() == actor->GetId()) {
        ids_.emplace(other->GetId(), other);
        break;
      }
    }
  }
  if (walking_ > 0) {
    *at = nullptr;
    holes_ = true;
  } else {
    list_.erase(at);
  }
  --count_;
  topLevelStale_ = true;
  if (deferDelete && pending_ != nullptr) pending_->push_back(actor);
}

bool TalmereActorContainerMap::Remove(std::uint32_t id) {
  TalmereActor* actor = FindActor(id);
  if (actor == nullptr) return false;
  Remove(actor, false);
  return true;
}

TalmereActor* TalmereActorContainerMap::FindActor(std::uint32_t id) const {
  auto found = ids_.find(id);
  return found != ids_.end() ? found->second : nullptr;
}

TalmereActor* TalmereActorContainerMap::FindActorByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (TalmereActor* actor : list_) {
    if (actor != nullptr && std::strcmp(actor->GetName(), name) == 0) return actor;
  }
  return nullptr;
}

TalmereActor* TalmereActorContainerMap::GetNth(std::size_t n) const {
  if (n >= count_) return nullptr;
  if (!holes_) return list_[n];
  for (TalmereActor* actor : list_) {
    if (actor == nullptr) continue;
    if (n == 0) return actor;
    --n;
  }
  return nullptr;
}

bool TalmereActorContainerMap::Contains(const TalmereActor* actor) const {
  return actor != nullptr && std::find(list_.begin(), list_.end(), actor) != list_.end();
}

std::vector<TalmereActor*> TalmereActorContainerMap::Snapshot() const {
  std::vector<TalmereActor*> out;
  out.reserve(count_);
  for (TalmereActor* actor : list_) {
    if (actor != nullptr) out.push_back(actor);
  }
  return out;
}

void TalmereActorContainerMap::Compact() {
  if (!holes_ || walking_ > 0) return;
  list_.erase(std::remove(list_.begin(), list_.end(), nullptr), list_.end());
  holes_ = false;
  topLevelStale_ = true;
}

void TalmereActorContainerMap::RebuildTopLevel() {
  topLevel_.clear();
  for (std::size_t i = 0; i < list_.size(); ++i) {
    if (list_[i] != nullptr && list_[i]->GetParent() == nullptr) topLevel_.push_back(i);
  }
  topLevelStale_ = false;
}

void TalmereActorContainerMap::Resort() {
  if (!changed_ || walking_ > 0) return;
  Compact();
  std::stable_sort(list_.begin(), list_.end(), [](const TalmereActor* a, const TalmereActor* b) {
    return a->GetDrawOrder() < b->GetDrawOrder();
  });
  changed_ = false;
  topLevelStale_ = true;
}

template <typename Hook>
void TalmereActorContainerMap::WalkFrom(std::size_t first, bool topLevelOnly, Hook& hook) {
  // By index: an actor appended by a hook is visited in this pass too.
  for (std::size_t i = first; i < list_.size(); ++i) {
    TalmereActor* actor = list_[i];
    if (actor == nullptr || (topLevelOnly && actor->GetParent() != nullptr)) continue;
    hook(actor);
  }
}

template <typename Hook>
void TalmereActorContainerMap::Walk(bool topLevelOnly, Hook&& hook) {
  if (topLevelOnly && walking_ == 0) {
    if (topLevelStale_) RebuildTopLevel();
    ++walking_;
    // The positions hold until a hook changes the list or a parent; from
    // there on every later entry is looked at, as the plain walk does.
    std::size_t next = list_.size();
    for (std::size_t k = 0; k < topLevel_.size(); ++k) {
      if (topLevelStale_) {
        next = topLevel_[k];
        break;
      }
      TalmereActor* actor = list_[topLevel_[k]];
      if (actor != nullptr && actor->GetParent() == nullptr) hook(actor);
      if (topLevelStale_) {
        next = topLevel_[k] + 1;
        break;
      }
    }
    if (topLevelStale_) WalkFrom(next, true, hook);
    --walking_;
    Compact();
    return;
  }
  ++walking_;
  WalkFrom(0, topLevelOnly, hook);
  --walking_;
  Compact();
}

void TalmereActorContainerMap::RunTick(const TickRecord& tick, bool topLevelOnly) {
  Walk(topLevelOnly, [&tick](TalmereActor* actor) { actor->RunTick(tick); });
}

void TalmereActorContainerMap::RunUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed, bool topLevelOnly) {
  Walk(topLevelOnly, [elapsed](TalmereActor* actor) { actor->RunUpdate(elapsed); });
}

void TalmereActorContainerMap::RunUpdateEnd(bool topLevelOnly) {
  Walk(topLevelOnly, [](TalmereActor* actor) { actor->RunUpdateEnd(); });
}

void TalmereActorContainerMap::RunDraw3D(bool topLevelOnly) {
  Resort();
  Walk(topLevelOnly, [](TalmereActor* actor) { actor->RunDraw3D(); });
}

void TalmereActorContainerMap::RunDraw(bool topLevelOnly) {
  Resort();
  Walk(topLevelOnly, [](TalmereActor* actor) { actor->RunDraw(); });
}

void TalmereActorContainerMap::RunResetPhysics(bool topLevelOnly) {
  Walk(topLevelOnly, [](TalmereActor* actor) { actor->RunResetPhysics(); });
}

void TalmereActorContainerMap::RunModifyJoint(bool topLevelOnly) {
  Walk(topLevelOnly, [](TalmereActor* actor) { actor->RunModifyJoint(); });
}

void TalmereActorContainerMap::RunSpareHook(bool topLevelOnly) {
  Walk(topLevelOnly, [](TalmereActor* actor) { actor->RunSpareHook(); });
}

void TalmereActorContainerMap::SetGroupMemberForAll(std::uint32_t groupId, std::int32_t arg) {
  Walk(false,
       [groupId, arg](TalmereActor* actor) { actor->SetGroupMember(actor->GetGroupId() == groupId, arg); });
}

void TalmereActorContainerMap::SetGroupIdForAll(std::uint32_t groupId) {
  Walk(false, [groupId](TalmereActor* actor) { actor->SetGroupId(groupId, true); });
}

void TalmereActorContainerMap::ReleaseAllTopLevel() {
  std::vector<TalmereActor*> topLevel;
  for (TalmereActor* actor : list_) {
    if (actor != nullptr && actor->GetParent() == nullptr) topLevel.push_back(actor);
  }
  for (TalmereActor* actor : topLevel) actor->Release();
}

void TalmereActorContainerMap::ReleaseAll() {
  while (TalmereActor* actor = GetNth(0)) {
    const std::size_t before = count_;
    actor->Release();
    // An actor released already (or outside any container) leaves by hand.
    if (count_ == before) Remove(actor, false);
  }
}

void TalmereActorContainerMap::FlushPendingDeletions() {
  if (pending_ == nullptr) return;
  while (!pending_->empty()) {
    PendingList batch;
    batch.swap(*pending_);
    for (TalmereActor* actor : batch) delete actor;
  }
}

}  // namespace Application::Scene::Actor
