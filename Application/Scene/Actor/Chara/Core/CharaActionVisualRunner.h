#pragma once

// The action visual as the runner of a character's action queues: each
// queued action gets its own loading host and action visual, kept with the
// queue; when the action's files are there, the schedule node named "main"
// (else after the B folder) below them is started as the action's schedule
// through the scheduled-effect controller and the queue holds it until the
// scheduler releases it. An action whose files,
// node, controller or schedule are missing ends (the queue's state 2).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaActionQue.h"
#include "Application/Scene/Actor/Chara/Visual/CharaActionVisual.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Vfx {
class VfxTalmereParameter;
}

namespace Application::Scene::Actor::Chara::Core {

class TalmereSchEffectController;

// The parameter record an action's schedule starts with: the request's
// actor as the caster (none when its id is 0), the first word of each of its
// entries as a target, in order, and the action block holding the same
// caster and targets, each marked valid. Everything else is as a cleared
// record has it.
void MakeActionParameter(const Chara::Movement::CharaActionRequest& request,
                         Vfx::VfxTalmereParameter& parameter);

struct CharaActionRunnerServices {
  // A loading host of CharaActionVisual::kSlotCount slots for one action;
  // null: the action ends.
  std::function<std::unique_ptr<Chara::Visual::CharaVisualHost>()> makeHost;
  // The character's controller (null: no schedule starts).
  std::function<TalmereSchEffectController*()> controller;
  // The main target id handed to the schedule.
  std::function<std::int32_t()> mainTarget;
  // Sets the visual's paths, action names and variant from the character.
  std::function<void(Chara::Visual::CharaActionVisual&)> configure;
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
  // Loads the action's files with a visual kept by the preload entry until
  // it goes; nothing of it starts or plays (cues and sounds load nothing).
  void Preload(CharaActionPreLoadQue& queue) override;

 private:
  class Load;
  class PreloadLoad;
  class ScheduleLink;

  CharaActionRunnerServices services_;
};

}  // namespace Application::Scene::Actor::Chara::Core
