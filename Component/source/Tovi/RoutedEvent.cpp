#include "Component/source/Tovi/RoutedEvent.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Component/source/Tovi/MutexContainer.h"

namespace Tovi {
namespace {

// Hashes and compares names as bytes, so a look-up needs no copy of the
// text it is given.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

using Registry = MutexContainer<std::unordered_map<std::string, RoutedEvent*, NameHash, std::equal_to<>>>;

// The registry is made on first use and never destroyed: events may be
// destroyed by whatever owns them at any point of the exit, and each one
// still reaches the registry then.
Registry& GetRegistry() {
  static Registry* const registry = new Registry();
  return *registry;
}

std::string_view AfterLastDot(std::string_view text) {
  const std::size_t dot = text.rfind('.');
  return dot == std::string_view::npos ? text : text.substr(dot + 1);
}

}  // namespace

RoutedEvent::RoutedEvent(RoutingStrategy strategy, std::uint8_t id, const char* name)
    : strategy_(strategy), id_(id), name_(name) {
  Registry& registry = GetRegistry();
  if (name_ == nullptr) {
    return;
  }
  const std::lock_guard lock(registry.GetMutex());
  registry.try_emplace(std::string(name_), this);
}

RoutedEvent::~RoutedEvent() {
  if (name_ == nullptr) {
    return;
  }
  Registry& registry = GetRegistry();
  const std::lock_guard lock(registry.GetMutex());
  // Only this event's own entry: a later event under a taken name was
  // never entered, and must not take the first event's entry with it.
  const auto found = registry.find(std::string_view(name_));
  if (found != registry.end() && found->second == this) {
    registry.erase(found);
  }
}

const RoutedEvent* RoutedEvent::Find(const Yorb::Misc::Utf8String& text) {
  const std::string_view name = AfterLastDot(std::string_view(text.GetBuffer(), text.GetByteLength()));
  Registry& registry = GetRegistry();
  const std::lock_guard lock(registry.GetMutex());
  const auto found = registry.find(name);
  return found != registry.end() ? found->second : nullptr;
}

void RoutedEvent::EnsureRegistry() {
  GetRegistry();
}

std::size_t RoutedEvent::GetRegisteredCount() {
  Registry& registry = GetRegistry();
  const std::lock_guard lock(registry.GetMutex());
  return registry.size();
}

}  // namespace Tovi
