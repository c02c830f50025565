#pragma once

// The scheduled-effect controller as a character holds it: the character's
// face (update, reset, start with a caster and target ids) over
// TalmereSchEffectController, with no reference keeping and no limit.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaSchEffect.h"
#include "Application/Scene/SchEffect/TalmereSchEffectController.h"

namespace Application::Scene::SchEffect {

class CharaSchEffectController : public Actor::Chara::TalmereSchEffectController {
 public:
  explicit CharaSchEffectController(ISchEffectHost& host) : controller_(host, nullptr, 0, -1) {}
  // Releases every schedule still held.
  ~CharaSchEffectController() override { controller_.RemoveAll(); }

  void Update(float delta) override;
  // Every schedule goes.
  void Reset() override { controller_.RemoveAll(); }
  // `actorId` is the caster (0: none), `mode` the parameter's mode byte and
  // `value` the entry's owner value.
  bool StartScheduleDirect(std::uint32_t actorId, std::int32_t mode, ResourceNode* schedule,
                           std::int32_t value, const std::uint32_t* targets,
                           std::size_t targetCount) override;

  SchEffect::TalmereSchEffectController& GetController() { return controller_; }

 private:
  SchEffect::TalmereSchEffectController controller_;
};

}  // namespace Application::Scene::SchEffect
