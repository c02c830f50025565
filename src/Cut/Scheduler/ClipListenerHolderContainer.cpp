#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

ClipListenerHolderContainer::~ClipListenerHolderContainer() {
  for (auto& entry : holders_) entry.second->Release();
  holders_.clear();
  if (default_ != nullptr) default_->Release();
}

Plugins::IClipListenerHolder* ClipListenerHolderContainer::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = holders_.find(name);
  return it == holders_.end() ? nullptr : it->second->GetHolder();
}

Plugins::IClipListenerHolder* ClipListenerHolderContainer::Get(const char* name) const {
  Plugins::IClipListenerHolder* holder = Find(name);
  if (holder == nullptr && default_ != nullptr) holder = default_->GetHolder();
  return holder;
}

ListenerHolderObject* ClipListenerHolderContainer::GetObject(const char* name) const {
  if (name != nullptr) {
    auto it = holders_.find(name);
    if (it != holders_.end()) return it->second;
  }
  return default_;
}

void ClipListenerHolderContainer::Register(const char* name, ListenerHolderObject* holder) {
  if (name == nullptr || holder == nullptr) return;
  holder->AddRef();
  Unregister(name);
  holders_.emplace(name, holder);
}

void ClipListenerHolderContainer::Unregister(const char* name) {
  if (name == nullptr) return;
  auto it = holders_.find(name);
  if (it == holders_.end()) return;
  ListenerHolderObject* old = it->second;
  holders_.erase(it);
  old->Release();
}

void ClipListenerHolderContainer::SetDefault(ListenerHolderObject* holder) {
  if (holder != nullptr) holder->AddRef();
  if (default_ != nullptr) default_->Release();
  default_ = holder;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
