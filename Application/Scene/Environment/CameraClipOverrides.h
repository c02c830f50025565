#pragma once

// How cut-scene code hands one post-effect group to the game camera: the
// record goes into the camera's screen-environment override set and the
// group's bit into its override mask, so that every later apply pass of the
// controller keeps the cut's values in force instead of the map's. Releasing
// groups gives them back to the map at the very next update; refreshing
// makes the controller search and apply at once. A null camera changes
// nothing; a camera without a controller keeps no record (only the fog's
// draw-environment switch, which is process-wide, still follows the calls).
// The camera's clip listener carries these operations; the cut listeners,
// which sit below the actors, call them here. Scene thread only.

#include <cstdint>

#include "src/Fw/Graphics/PostEffectParameter.h"

namespace Application::Scene::Interfaces {
class ICameraActor;
}

namespace Application::Scene::Controllers {

class CameraClipOverrides {
 public:
  using Camera = Interfaces::ICameraActor;
  using Groups = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter;
  using Values = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectValues;
  using LightEnvParameter = YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter;

  // Each copies its record and ORs its bit into the override mask; no
  // countdown changes.
  static void SetLatitude(Camera* camera, const Groups::Latitude& record);                 // 0x001
  static void SetGlare(Camera* camera, const Groups::Glare& record);                       // 0x002
  static void SetDepthOfField(Camera* camera, const Groups::DepthOfField& record);         // 0x004
  static void SetColorCorrection(Camera* camera, const Values::ColourCorrection& record);  // 0x008
  static void SetLutColorCorrection(Camera* camera, const Values::LookUpTable& record);    // 0x010
  static void SetBlur(Camera* camera, const Values::ScreenBlur& record);                   // 0x020
  static void SetShadow(Camera* camera, const Groups::Shadow& record);                     // 0x040
  static void SetVolumetricLight(Camera* camera, const Values::VolumetricLight& record);   // 0x080
  static void SetPlane(Camera* camera, const Values::Plane& record);                       // 0x100
  // The fog (0x200), and the draw environments take the delivered fog
  // instead of their own.
  static void SetFog(Camera* camera, const LightEnvParameter& record);

  // In this order: a mask holding the fog makes the draw environments use
  // their own fog again (also when no fog was set); the mask's bits leave
  // the override mask; the restore request is raised; the apply countdown
  // goes to 0. The released records stay in the override set, unapplied.
  static void ReleaseGroups(Camera* camera, std::uint32_t mask);
  // Both countdowns to 0; mask, flags and records stay.
  static void RefreshScreenEnv(Camera* camera);
};

}  // namespace Application::Scene::Controllers
