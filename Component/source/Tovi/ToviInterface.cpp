#include "Component/source/Tovi/ToviInterface.h"

#include <atomic>

namespace Tovi {

namespace {

// The host registers itself process-wide (the loader's worker reaches it
// too); these two are the only process-wide state of the host seam.
std::atomic<ToviInterface*> gCurrentHost{nullptr};
std::atomic<bool> gHostReleased{false};

}  // namespace

ToviInterface::ToviInterface() {
  gCurrentHost.store(this);
}

ToviInterface::~ToviInterface() {
  gCurrentHost.store(nullptr);
}

Yorb::Misc::Utf8String ToviInterface::ResolveText(const Yorb::Misc::Utf8String& text,
                                                  const Yorb::Misc::Utf8String& propertyName,
                                                  DependencyObject& element) {
  static_cast<void>(propertyName);
  static_cast<void>(element);
  return text;
}

ToviInterface* ToviInterface::GetInstance() {
  return gCurrentHost.load();
}

void ToviInterface::SetHostReleased(bool released) {
  gHostReleased.store(released);
}

bool ToviInterface::IsHostReleased() {
  return gHostReleased.load();
}

}  // namespace Tovi
