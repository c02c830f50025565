#pragma once

// The small system elements. The common-resource element asks its actor to
// load the program's common resources; the daemon element has neither actor
// nor behaviour. The camera, cut manager, target and map layout elements,
// and the game manager with its screen fade, are paired stand-ins here:
// each makes its scene actor and nothing more until its own element class
// exists.

#include <array>
#include <cstddef>
#include <cstdint>

#include "Application/Main/Element/TalmereElement.h"

namespace Application::Main::Element {

class DaemonElement : public TalmereElement {
 public:
  using TalmereElement::TalmereElement;
};

class CommonResourceElement : public TalmereElement {
 public:
  static constexpr std::uint32_t kActorKind = 11;
  static constexpr std::uint32_t kLoadEvent = 0;
  // The lists of common data files, each ended by 0.
  static constexpr std::uint32_t kListZero[] = {0x15D90000, 0};
  static constexpr std::int32_t kNoList = -1;

  CommonResourceElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                        TalmereElementContainer* container, ScriptClient* scripts);
  ~CommonResourceElement() override;
  // Sends the pending list's files, once.
  void Update() override;
  std::int32_t GetPendingList() const { return pendingList_; }

 private:
  std::int32_t pendingList_ = kNoList;
};

// An element that makes its actor of a given kind and does nothing else.
class PairedStandInElement : public TalmereElement {
 public:
  PairedStandInElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                       TalmereElementContainer* container, ScriptClient* scripts, std::uint32_t actorKind);
  std::uint32_t GetActorKind() const { return actorKind_; }

 private:
  std::uint32_t actorKind_;
};

// The game manager's screen fade: event 0 {red, green, blue, alpha, frames}.
class GameManagerElement : public PairedStandInElement {
 public:
  static constexpr std::uint32_t kActorKind = 14;
  static constexpr std::uint32_t kFadeEvent = 0;
  static constexpr std::uint32_t kFadeDoneEvent = 16;

  GameManagerElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                     TalmereElementContainer* container, ScriptClient* scripts);
  // True while the fade runs (frames above 0) until the actor reports its end.
  bool Fade(float red, float green, float blue, float alpha, std::int32_t frames);
  bool IsFading() const { return fading_; }
  // Character shadows, foot effects, bone physics and the far map
  // background, from the game settings.
  static constexpr std::size_t kDisplaySettingCount = 4;
  void SetDisplaySettings(const std::array<bool, kDisplaySettingCount>& settings) { display_ = settings; }
  const std::array<bool, kDisplaySettingCount>& GetDisplaySettings() const { return display_; }
  void OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override;

 private:
  bool fading_ = false;
  std::array<bool, kDisplaySettingCount> display_{};
};

}  // namespace Application::Main::Element
