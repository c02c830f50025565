#pragma once

#include <cstdint>

#include "src/Cut/Listeners/CutPostEffectListener.h"

namespace Application::Scene::Interfaces {
class ICameraActor;
}

namespace Application::Scene::Cut::Listeners {

// The cut's post effects, kept and applied as the engine does, and also
// handed to the game camera's screen-environment controller as overrides so
// that the map's areas do not overwrite them. A group the cut switches off
// is not applied and its override goes back to the map (the controller
// applies the map's values on its next update). Latitude and shadow have no
// switch: they are always applied and always overrides.
class TalmereCutPostEffectListener : public YORB::Ulka::Engine::Cut::Listeners::CutPostEffectListener {
 public:
  using CutPostEffectListener::CutPostEffectListener;

  void SetLatitude(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                   const YORB::Ulka::Engine::Cut::Plugins::LatitudeRecord& record) override;
  void SetGlare(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                const YORB::Ulka::Engine::Cut::Plugins::GlareRecord& record) override;
  void SetDepthOfField(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                       const YORB::Ulka::Engine::Cut::Plugins::DepthOfFieldRecord& record) override;
  void SetColorCorrection(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                          const YORB::Ulka::Engine::Cut::Plugins::ColorCorrectionRecord& record) override;
  void SetBlur(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
               const YORB::Ulka::Engine::Cut::Plugins::BlurRecord& record) override;
  void SetShadow(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                 const YORB::Ulka::Engine::Cut::Plugins::ShadowRecord& record) override;
  void SetVolumetricLight(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                          const YORB::Ulka::Engine::Cut::Plugins::VolumetricLightRecord& record) override;
  void SetColorLut(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                   const YORB::Ulka::Engine::Cut::Plugins::ColorLutRecord& record) override;
  // The fog: `flag` is the cut's enable. Always stored and applied; with the
  // enable and a record whose first word is above 0 it is an override and
  // the draw environments use the cut's fog; otherwise they use their own.
  void SetEnvironment(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                      const YORB::Ulka::Engine::Cut::Plugins::EnvironmentRecord& record,
                      std::uint8_t flag) override;
  void SetRecord256(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                    const YORB::Ulka::Engine::Cut::Plugins::Record256& record) override;

 private:
  // Stores the group into the listener's set; applies it and hands it to
  // the camera through `forward` when `enabled`, otherwise gives the
  // camera's override back.
  template <typename T>
  void StoreGroup(YORB::Ulka::Engine::Cut::Plugins::IClip* clip,
                  T YORB::Ulka::Engine::Cut::Plugins::PostEffectParameter::*member, const T& record,
                  std::uint32_t bit, bool enabled, void (*forward)(Interfaces::ICameraActor*, const T&));
  static void SetDrawEnvFog(bool ownEntries);
};

}  // namespace Application::Scene::Cut::Listeners
