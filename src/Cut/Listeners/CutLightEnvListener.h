#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Plugins/Listeners/ICutLightEnvListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

// The engine's light-environment listener: a light list is a renderer light
// set, a group is a slot of the light environment, and the mode of modes 1
// and 2 becomes the category of every light of the set.
class CutLightEnvListener : public Plugins::ICutLightEnvListener, public Common::CutSceneMemoryObject {
 public:
  static constexpr std::int32_t kLastMode = 2;

  // The light environment's group setter does nothing in this engine.
  void SetLightEnvGroup(Plugins::IClip* clip, Plugins::LightEnv* environment, std::int32_t group,
                        std::int32_t value) override;
  void AddLightsToGroup(Plugins::IClip* clip, Plugins::LightEnv* environment, std::int32_t group,
                        Plugins::RenderLightList* lights, std::int32_t mode) override;
  void RemoveLightsFromGroup(Plugins::IClip* clip, Plugins::LightEnv* environment, std::int32_t group,
                             Plugins::RenderLightList* lights, std::int32_t mode) override;

 private:
  // A word of the listener that nothing reads.
  [[maybe_unused]] std::uint32_t spare_ = 0;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
