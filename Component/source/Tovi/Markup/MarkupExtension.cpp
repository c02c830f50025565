#include "Component/source/Tovi/Markup/MarkupExtension.h"

#include <map>

#include "yorb/Thread/Mutex.h"

namespace Tovi::Markup {

using Yorb::Misc::Utf8String;

namespace {

struct ExtensionTagOrder {
  bool operator()(const Utf8String& a, const Utf8String& b) const { return a.IsLess(b); }
};

// The process's tag-to-extension map. Lookups happen on every thread that
// reads markup (the UI thread and the loader's worker), registrations on
// whichever thread makes or destroys an extension.
class ExtensionRegistry {
 public:
  static constexpr std::int32_t kSpinCount = 5;

  // Made on first use. A function-local object: every extension's
  // constructor asks for it first, so it is destroyed after the last
  // extension with static storage.
  static ExtensionRegistry& Get() {
    static ExtensionRegistry registry;
    return registry;
  }

  Yorb::Thread::Mutex& GetMutex() { return mutex_; }
  std::map<Utf8String, MarkupExtension*, ExtensionTagOrder>& GetEntries() { return entries_; }

 private:
  ExtensionRegistry() : mutex_(kSpinCount) {}

  Yorb::Thread::Mutex mutex_;
  std::map<Utf8String, MarkupExtension*, ExtensionTagOrder> entries_;
};

}  // namespace

MarkupExtension::MarkupExtension() {
  ExtensionRegistry::Get();
}

MarkupExtension::~MarkupExtension() {
  ExtensionRegistry& registry = ExtensionRegistry::Get();
  Yorb::Thread::MutexLock hold(registry.GetMutex());
  for (const Utf8String& tag : tags_) {
    registry.GetEntries().erase(tag);
  }
}

void MarkupExtension::RegisterTag(const Utf8String& tag) {
  ExtensionRegistry& registry = ExtensionRegistry::Get();
  Yorb::Thread::MutexLock hold(registry.GetMutex());
  tags_.insert(tag);
  registry.GetEntries()[tag] = this;
}

MarkupExtension* MarkupExtension::FindByTag(const Utf8String& tag) {
  ExtensionRegistry& registry = ExtensionRegistry::Get();
  Yorb::Thread::MutexLock hold(registry.GetMutex());
  const auto found = registry.GetEntries().find(tag);
  return found == registry.GetEntries().end() ? nullptr : found->second;
}

}  // namespace Tovi::Markup
