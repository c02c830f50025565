#pragma once

// A character actor as cuts drive it: what the cut manager actor reads to
// group the cut's characters, the controller flags it sets, the cut's light
// sets and the cut set-up and detach. A character is recognised from a scene
// object by a run-time type test against this interface.

#include <cstddef>
#include <cstdint>

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightNode;
}

namespace Application::Scene::Interfaces {

class ICharaActor {
 public:
  // The status flag that puts a character of type 3 into light group 1.
  static constexpr std::uint32_t kStatusFlagGroupOne = 0x20000;
  static constexpr std::int32_t kGroupTwoType = 3;
  static constexpr std::size_t kShortCodeLength = 7;

  virtual ~ICharaActor() = default;

  virtual std::uint32_t GetStatusFlags() const = 0;
  virtual std::int32_t GetCharacterType() const = 0;
  // Sets or clears bit `bit` of the character controller's flags and
  // refreshes the controller when the bit changed.
  virtual void SetControllerFlag(std::int32_t bit, bool on) = 0;
  // At most kShortCodeLength characters are kept.
  virtual void SetShortCode(const char* code) = 0;

  // The cut lights of a light group (1 or 2): the set's lights take the
  // light kind of the character's state and go into that group of its model
  // light environment and of its attached parts; removing takes them out.
  virtual void AddCutLightSet(std::int32_t group, YORB::Ulka::Engine::Cut::Plugins::LightSet* set) = 0;
  virtual void RemoveCutLights(std::int32_t group, YORB::Ulka::Engine::Cut::Plugins::LightSet* lights) = 0;
  // The cut manager actor's group operations on its characters.
  virtual void ApplyCutLightSet(std::int32_t group, YORB::Ulka::Engine::Cut::Plugins::LightSet* set) = 0;
  virtual void ApplyCutObject(std::int32_t group, void* object) = 0;
  virtual void ResetCutGroup(std::int32_t group) = 0;

  // The cut set-up with the cut's name and the actor's name in it; the
  // resource set-up with the cut manager actor, the name and the caster and
  // target roles. Each answers its result.
  virtual std::int32_t SetUpForCut(const char* cutName, const char* name) = 0;
  virtual std::int32_t SetUpCutResources(void* cutManager, const char* name, bool isCaster,
                                         bool isTarget) = 0;
  // The character leaves the cut it was part of.
  virtual void DetachFromCut() = 0;

  // What the boot menus' lighting reads. The light nodes of the character's
  // model object, in order (point lights are type 3, directional type 1);
  // none by default.
  virtual std::size_t GetLightCount() const { return 0; }
  virtual YORB::Ulka::Engine::Dw::Renderer::LightNode* GetLight(std::size_t index) const {
    (void)index;
    return nullptr;
  }
  // The body type index 0 to 13 that selects the lighting presets; -1 when unknown.
  virtual std::int32_t GetBodyTypeIndex() const { return -1; }
  // The model's scale, which the light offsets follow.
  virtual YORB::Ulka::Engine::Math::Vector GetModelScale() const { return {1.0f, 1.0f, 1.0f, 1.0f}; }
};

}  // namespace Application::Scene::Interfaces
