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
//
// The group setters run for every group of every post-effect clip each
// frame, so they are inline: one call to reach the camera's override side,
// then the copy and the bit through the slots it publishes.

#include <cstdint>

#include "Application/Scene/Interfaces/ICameraActor.h"
#include "src/Fw/Graphics/PostEffectParameter.h"

namespace Application::Scene::Controllers {

class CameraClipOverrides {
 public:
  using Camera = Interfaces::ICameraActor;
  using Groups = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter;
  using Values = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectValues;
  using LightEnvParameter = YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter;

  // Each copies its record and ORs its bit into the override mask; no
  // countdown changes.
  static void SetLatitude(Camera* camera, const Groups::Latitude& record) {  // 0x001
    Store(camera, &Groups::latitude, record, Groups::kLatitude);
  }
  static void SetGlare(Camera* camera, const Groups::Glare& record) {  // 0x002
    Store(camera, &Groups::glare, record, Groups::kGlare);
  }
  static void SetDepthOfField(Camera* camera, const Groups::DepthOfField& record) {  // 0x004
    Store(camera, &Groups::depthOfField, record, Groups::kDepthOfField);
  }
  // Through the controller's own colour-correction setter.
  static void SetColorCorrection(Camera* camera, const Values::ColourCorrection& record) {  // 0x008
    if (Interfaces::IScreenEnvOverrides* overrides = OverridesOf(camera))
      overrides->SetColorCorrection(record);
  }
  static void SetLutColorCorrection(Camera* camera, const Values::LookUpTable& record) {  // 0x010
    if (const Slots slots = SlotsOf(camera); slots.set != nullptr) {
      slots.set->lookUpTable.Assign(record);
      Raise(slots, Groups::kLookUpTable);
    }
  }
  static void SetBlur(Camera* camera, const Values::ScreenBlur& record) {  // 0x020
    Store(camera, &Groups::screenBlur, record, Groups::kScreenBlur);
  }
  static void SetShadow(Camera* camera, const Groups::Shadow& record) {  // 0x040
    if (const Slots slots = SlotsOf(camera); slots.set != nullptr) {
      slots.set->shadow.Assign(record);
      Raise(slots, Groups::kShadow);
    }
  }
  static void SetVolumetricLight(Camera* camera, const Values::VolumetricLight& record) {  // 0x080
    Store(camera, &Groups::volumetricLight, record, Groups::kVolumetricLight);
  }
  static void SetPlane(Camera* camera, const Values::Plane& record) {  // 0x100
    Store(camera, &Groups::plane, record, Groups::kPlane);
  }
  // The fog (0x200), and the draw environments take the delivered fog
  // instead of their own.
  static void SetFog(Camera* camera, const LightEnvParameter& record);

  // In this order: a mask holding the fog makes the draw environments use
  // their own fog again (also when no fog was set); the mask's bits leave
  // the override mask; the restore request is raised; the apply countdown
  // goes to 0. The released records stay in the override set, unapplied.
  static void ReleaseGroups(Camera* camera, std::uint32_t mask) {
    if (camera == nullptr) return;
    if ((mask & Groups::kLightEnvironment) != 0) UseOwnDrawEnvFog();
    if (Interfaces::IScreenEnvOverrides* overrides = camera->GetScreenEnvOverrides())
      overrides->ReleaseOverride(mask);
  }
  // Both countdowns to 0; mask, flags and records stay.
  static void RefreshScreenEnv(Camera* camera) {
    if (Interfaces::IScreenEnvOverrides* overrides = OverridesOf(camera)) overrides->Restart();
  }

 private:
  static Interfaces::IScreenEnvOverrides* OverridesOf(Camera* camera) {
    return camera != nullptr ? camera->GetScreenEnvOverrides() : nullptr;
  }
  // The draw environments' fog switch back on (out of line: the renderer's).
  static void UseOwnDrawEnvFog();

  // The camera's override set and mask (or, where the implementation keeps
  // its mask to itself, its RaiseOverride); a null set without a camera or
  // a controller.
  struct Slots {
    Interfaces::IScreenEnvOverrides* overrides = nullptr;
    Groups* set = nullptr;
    std::uint32_t* mask = nullptr;
  };
  static Slots SlotsOf(Camera* camera) {
    Interfaces::IScreenEnvOverrides* overrides = OverridesOf(camera);
    if (overrides == nullptr) return {};
    const Interfaces::IScreenEnvOverrides::OverrideSlots& slots = overrides->GetOverrideSlots();
    if (slots.set != nullptr) return {overrides, slots.set, slots.mask};
    return {overrides, &overrides->GetOverrideSet(), nullptr};
  }
  static void Raise(const Slots& slots, std::uint32_t bit) {
    if (slots.mask != nullptr) {
      *slots.mask |= bit;
    } else {
      slots.overrides->RaiseOverride(bit);
    }
  }
  // A group copied by its plain assignment (the volumetric light's is the
  // plain copy), then its bit.
  template <typename Record>
  static void Store(Camera* camera, Record Groups::*member, const Record& record, std::uint32_t bit) {
    if (const Slots slots = SlotsOf(camera); slots.set != nullptr) {
      slots.set->*member = record;
      Raise(slots, bit);
    }
  }
};

}  // namespace Application::Scene::Controllers
