#pragma once

// The game camera actor as cuts drive it: cut mode, the desired eye and
// look-at that the cut camera writes, its field of view, and the overrides
// that cut post effects place in its screen-environment controller.

#include <cstdint>

#include "src/Fw/Graphics/PostEffectParameter.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Interfaces {

// The override side of the camera's screen-environment controller. A group
// written into the override set counts once its bit is raised; the map's
// areas then no longer change it. Releasing a group clears its bit, asks for
// the map's values to be applied again and makes the next update apply.
class IScreenEnvOverrides {
 public:
  using PostEffectParameter = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter;

  virtual ~IScreenEnvOverrides() = default;
  virtual PostEffectParameter& GetOverrideSet() = 0;
  // Where the group setters may write without a call: the override set and
  // mask an implementation publishes at construction, for setters to copy
  // into and OR a bit into. Null in both by default: setters then go through
  // GetOverrideSet and RaiseOverride.
  struct OverrideSlots {
    PostEffectParameter* set = nullptr;
    std::uint32_t* mask = nullptr;
  };
  const OverrideSlots& GetOverrideSlots() const { return slots_; }
  // Raises the group bits in the override mask.
  virtual void RaiseOverride(std::uint32_t groups) = 0;
  // Clears the group bits, requests a reapply and sets the apply countdown to 0.
  virtual void ReleaseOverride(std::uint32_t groups) = 0;
  // Copies the colour-correction group into the override set and raises its
  // bit; a controller with its own colour-correction handling overrides it.
  virtual void SetColorCorrection(
      const YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectValues::ColourCorrection& record) {
    GetOverrideSet().colourCorrection = record;
    RaiseOverride(PostEffectParameter::kColourCorrection);
  }
  // Both countdowns to 0: the next update finds the area under the camera
  // and applies at once. Nothing else changes.
  virtual void Restart() {}
  // The blended parameters the controller applies (the map's areas); null
  // while it has none. The boot-up lighting reads its shadow group.
  virtual const PostEffectParameter* GetResultSet() const { return nullptr; }

 protected:
  IScreenEnvOverrides() = default;
  // Both slots or neither; they must outlive the object and belong to it.
  explicit IScreenEnvOverrides(const OverrideSlots& slots) : slots_(slots) {}

 private:
  OverrideSlots slots_;
};

class ICameraActor {
 public:
  virtual ~ICameraActor() = default;
  // A cut drives the camera between the two.
  virtual void EnterCutMode() = 0;
  virtual void LeaveCutMode() = 0;
  virtual void SetDesiredEye(const YORB::Ulka::Engine::Math::Vector& eye) = 0;
  virtual void SetDesiredLookAt(const YORB::Ulka::Engine::Math::Vector& at) = 0;
  // Radians.
  virtual void SetFieldOfView(float radians) = 0;
  // Both countdowns of the screen-environment controller to 0: the next
  // update finds the area and applies at once.
  virtual void RestartScreenEnv() = 0;
  // Null while the camera has no controller.
  virtual IScreenEnvOverrides* GetScreenEnvOverrides() = 0;
  // A camera quake (amplitude in radians, period factor, duration in
  // frames); only one stronger than the running one replaces it. A camera
  // that cannot shake ignores it.
  virtual void StartQuake(float amplitude, float periodFactor, std::int32_t duration) {
    (void)amplitude;
    (void)periodFactor;
    (void)duration;
  }
  // The angle the camera sees, in radians (0 for a camera without one).
  virtual float GetViewAngle() const { return 0.0f; }
  // The id of the actor it follows; kNoFollowedActor when none.
  static constexpr std::uint32_t kNoFollowedActor = 0xC0000000u;
  virtual std::uint32_t GetFollowedActorId() const { return kNoFollowedActor; }
};

}  // namespace Application::Scene::Interfaces
