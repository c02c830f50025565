#include "Component/source/Tovi/FocusManager.h"

#include "Component/source/Tovi/DependencyObject.h"

namespace Tovi {

FocusScopeRegistry& FocusScopeRegistry::Get() {
  static FocusScopeRegistry registry;
  return registry;
}

bool FocusScopeRegistry::IsFocusScope(const DependencyObject* element) const {
  const std::lock_guard lock(mutex_);
  return scopes_.contains(element);
}

DependencyObject* FocusScopeRegistry::FindFocusScope(const DependencyObject* element) const {
  if (element == nullptr) {
    return nullptr;
  }
  const std::lock_guard lock(mutex_);
  for (DependencyObject* ancestor = element->GetParent(); ancestor != nullptr;
       ancestor = ancestor->GetParent()) {
    if (scopes_.contains(ancestor)) {
      return ancestor;
    }
  }
  return nullptr;
}

DependencyObject* FocusScopeRegistry::GetFocusedElement(const DependencyObject* scope) const {
  const std::lock_guard lock(mutex_);
  const auto it = scopes_.find(scope);
  return it == scopes_.end() ? nullptr : it->second;
}

void FocusScopeRegistry::SetIsFocusScope(DependencyObject* element, bool isScope) {
  if (element == nullptr) {
    return;
  }
  const std::lock_guard lock(mutex_);
  if (isScope) {
    scopes_.try_emplace(element, nullptr);
  } else {
    scopes_.erase(element);
  }
}

void FocusScopeRegistry::SetFocusedElement(const DependencyObject* scope, DependencyObject* element) {
  const std::lock_guard lock(mutex_);
  const auto it = scopes_.find(scope);
  if (it != scopes_.end()) {
    it->second = element;
  }
}

void FocusScopeRegistry::ForgetElement(const DependencyObject* element) {
  const std::lock_guard lock(mutex_);
  scopes_.erase(element);
  for (auto& [scope, focused] : scopes_) {
    if (focused == element) {
      focused = nullptr;
    }
  }
}

std::size_t FocusScopeRegistry::GetScopeCount() const {
  const std::lock_guard lock(mutex_);
  return scopes_.size();
}

}  // namespace Tovi
