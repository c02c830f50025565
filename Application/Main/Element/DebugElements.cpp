#include "Application/Main/Element/DebugElements.h"

namespace Application::Main::Element {

namespace {

struct KeyFlag {
  std::uint32_t keyCode;
  std::int32_t flag;
};

// Virtual-key codes and the flags they drive (flag 9 has no key).
constexpr KeyFlag kKeyFlags[] = {
    {33, 0},   // Page Up
    {34, 1},   // Page Down
    {16, 2},   // Shift
    {17, 3},   // Control
    {104, 4},  // numeric pad 8
    {102, 5},  // numeric pad 6
    {98, 6},   // numeric pad 2
    {100, 7},  // numeric pad 4
    {35, 8},   // End
    {65, 10},  // A
    {36, 11},  // Home
    {38, 12},  // Up
    {39, 13},  // Right
    {40, 14},  // Down
    {37, 15},  // Left
};

}  // namespace

EffectDebugElement::EffectDebugElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                       TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  SendCreateActor(kActorKind);
}

std::int32_t EffectDebugElement::FlagOfKey(std::uint32_t keyCode) {
  for (const KeyFlag& entry : kKeyFlags) {
    if (entry.keyCode == keyCode) return entry.flag;
  }
  return kNoFlag;
}

std::int32_t EffectDebugElement::MapKey(std::uint32_t keyCode, bool firstState, bool secondState,
                                        bool released) {
  const std::int32_t flag = FlagOfKey(keyCode);
  if (flag == kNoFlag) return kNoFlag;
  if (released) {
    keys_[static_cast<std::size_t>(flag)] = 0;
  } else if (firstState || secondState) {
    keys_[static_cast<std::size_t>(flag)] = 1;
  }
  return flag;
}

void EffectDebugElement::OnKeyDown(std::uint32_t keyCode, bool firstState, bool secondState) {
  if (firstState || secondState) MapKey(keyCode, firstState, secondState, false);
}

void EffectDebugElement::OnKeyUp(std::uint32_t keyCode, bool released) {
  if (released) MapKey(keyCode, false, false, true);
}

void EffectDebugElement::SelectTarget(const std::int32_t* target) {
  if (target == nullptr) return;
  const std::int32_t id = *target;
  SendEvent(kAddTargetEvent, &id, sizeof id);
  targets_.AddTarget(static_cast<std::uint32_t>(id));
}

void EffectDebugElement::ClearTargets() {
  SendEvent(kClearTargetsEvent, nullptr, 0);
  targets_.Init();
}

}  // namespace Application::Main::Element
