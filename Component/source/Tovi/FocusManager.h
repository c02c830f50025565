#pragma once

#include <map>
#include <mutex>

namespace Tovi {

class DependencyObject;

// The focus scopes: the elements whose "FocusManager.IsFocusScope" is set,
// each with the element that last had the focus inside it (none at
// first). One process-wide instance; the toolkit's main thread uses it, the
// lock only keeps a stray caller from corrupting it.
class FocusScopeRegistry {
 public:
  FocusScopeRegistry() = default;
  FocusScopeRegistry(const FocusScopeRegistry&) = delete;
  FocusScopeRegistry& operator=(const FocusScopeRegistry&) = delete;

  static FocusScopeRegistry& Get();

  bool IsFocusScope(const DependencyObject* element) const;
  // The nearest ancestor (from the parent upward) that is a scope, or null.
  DependencyObject* FindFocusScope(const DependencyObject* element) const;
  // The element remembered for the scope; null for none or no scope.
  DependencyObject* GetFocusedElement(const DependencyObject* scope) const;
  // True enters an absent element with no focused element; false removes a
  // present one; other cases change nothing.
  void SetIsFocusScope(DependencyObject* element, bool isScope);
  // Remembers the element only for a registered scope.
  void SetFocusedElement(const DependencyObject* scope, DependencyObject* element);
  // A destroyed element leaves the registry: its own entry, and every
  // scope that remembered it as focused forgets it.
  void ForgetElement(const DependencyObject* element);
  std::size_t GetScopeCount() const;

 private:
  mutable std::mutex mutex_;
  std::map<const DependencyObject*, DependencyObject*> scopes_;
};

// The focus-scope operations on the process's registry.
class FocusManager {
 public:
  static bool IsFocusScope(const DependencyObject* element) {
    return FocusScopeRegistry::Get().IsFocusScope(element);
  }
  static DependencyObject* FindFocusScope(const DependencyObject* element) {
    return FocusScopeRegistry::Get().FindFocusScope(element);
  }
  static DependencyObject* GetFocusedElement(const DependencyObject* scope) {
    return FocusScopeRegistry::Get().GetFocusedElement(scope);
  }
  static void SetIsFocusScope(DependencyObject* element, bool isScope) {
    FocusScopeRegistry::Get().SetIsFocusScope(element, isScope);
  }
  static void SetFocusedElement(const DependencyObject* scope, DependencyObject* element) {
    FocusScopeRegistry::Get().SetFocusedElement(scope, element);
  }
  static void ForgetElement(const DependencyObject* element) {
    FocusScopeRegistry::Get().ForgetElement(element);
  }
};

}  // namespace Tovi
