#pragma once

// Three thin elements whose behaviour lives with their scene actors: the
// light element (kind 17; whoever makes it makes its light actor), the
// debug-info element (kind 18, made at start-up under a fixed id) and the
// effect-debug element (kind 19), which makes the effect-debug actor and
// hands it target ids. The effect-debug element keeps the same ring of the
// last eight targets the actor keeps, so both name a target by one slot.

#include <array>
#include <cstdint>
#include <string>

#include "Application/Main/Element/TalmereElement.h"
#include "Application/Scene/Actor/Effect/TargetOfPlurals.h"

namespace Application::Main::Element {

class LightElement : public TalmereElement {
 public:
  static constexpr std::uint32_t kActorKind = 26;
  using TalmereElement::TalmereElement;
  void Update() override {}
  void OnReceiveEvent(std::uint32_t /*kind*/, const void* /*payload*/, std::uint32_t /*size*/) override {}
};

class DebugInfoElement : public TalmereElement {
 public:
  using TalmereElement::TalmereElement;
  void Initialize() override {}
  void Update() override {}
};

class EffectDebugElement : public TalmereElement {
 public:
  static constexpr std::uint32_t kActorKind = 28;
  static constexpr std::uint32_t kAddTargetEvent = 3;
  static constexpr std::uint32_t kClearTargetsEvent = 4;
  static constexpr std::size_t kFlagCount = 16;
  // The flag index of a key the element does not watch.
  static constexpr std::int32_t kNoFlag = -1;

  EffectDebugElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                     TalmereElementContainer* container, ScriptClient* scripts);
  void Update() override {}

  // The flag of a watched virtual-key code (kNoFlag for others): cleared on
  // a release, else set when either state is on.
  std::int32_t MapKey(std::uint32_t keyCode, bool firstState, bool secondState, bool released);
  // A key report: pressed when either state flag is on; released. Beside
  // the toolkit's own key handlers, which stay as they are.
  using TalmereElement::OnKeyDown;
  using TalmereElement::OnKeyUp;
  void OnKeyDown(std::uint32_t keyCode, bool firstState, bool secondState);
  void OnKeyUp(std::uint32_t keyCode, bool released);
  // Tells the actor the target and files it in the ring; nothing for null.
  void SelectTarget(const std::int32_t* target);
  // Tells the actor to forget its targets and empties the ring.
  void ClearTargets();

  bool GetKeyFlag(std::size_t index) const { return index < kFlagCount && keys_[index] != 0; }
  const Scene::Actor::Effect::TargetOfPlurals& GetTargets() const { return targets_; }
  const std::string& GetDebugName() const { return name_; }

  // The flag index of a virtual-key code, kNoFlag when it has none.
  static std::int32_t FlagOfKey(std::uint32_t keyCode);

 private:
  std::string name_;
  std::array<std::uint8_t, kFlagCount> keys_{};
  Scene::Actor::Effect::TargetOfPlurals targets_;
};

}  // namespace Application::Main::Element
