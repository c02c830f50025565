#pragma once

// The action visual as the runner of a character's action queues: each
// queued action gets its own loading host and action visual, kept with the
// queue; when the action's files are there, the first loaded node is started
// as the action's schedule through the scheduled-effect controller and the
// queue holds it until the scheduler releases it. An action whose files,
// node, controller or schedule are missing ends (the queue's state 2).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Chara/CharaActionQue.h"
#include "Application/Scene/Actor/Chara/CharaActionVisual.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Actor::Chara {

class TalmereSchEffectController;

struct CharaActionRunnerServices {
  // A loading host of CharaActionVisual::kSlotCount slots for one action;
  // null: the action ends.
  std::function<std::unique_ptr<CharaVisualHost>()> makeHost;
  // The character's controller (null: no schedule starts).
  std::function<TalmereSchEffectController*()> controller;
  // The main target id handed to the schedule.
  std::function<std::int32_t()> mainTarget;
  // Sets the visual's paths, action names and variant from the character.
  std::function<void(CharaActionVisual&)> configure;
  // A schedule resource by its name (cues, the ground-target main
  // schedules); null: none, and such actions end.
  std::function<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*(const std::string& name)>
      findSchedule;
  // Plays a sound action's sound (kind and id) at the character; null:
  // such actions play nothing.
  std::function<void(std::int32_t kind, std::int32_t id)> playSound;
};

class CharaActionVisualRunner final : public CharaActionRunner {
 public:
  explicit CharaActionVisualRunner(CharaActionRunnerServices services) : services_(std::move(services)) {}

  // Loads the action's files with a visual kept by the queue; false (the
  // action ends) when nothing could be requested.
  bool Run(CharaActionQue& queue) override;
  // Preloading keeps nothing yet: the preload entry ends at its release.
  void Preload(const CharaActionRequest& request) override { (void)request; }

 private:
  class Load;
  class ScheduleLink;

  CharaActionRunnerServices services_;
};

}  // namespace Application::Scene::Actor::Chara
