#pragma once

// The look-at clip: turns the clip actor each frame toward a layout object
// of the layout whose schedules were being built when the clip was made
// (the layout context), through the cut character listener. Its layout twin
// LayTalmereLookAtClip runs in layout time lines.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Cut::Clip {

struct TalmereLookAtClip_DATA_HEADER {
  std::uint8_t bytes[88];
};

class TalmereLookAtClip : public BaseClipImpl<TalmereLookAtClip_DATA_HEADER>,
                          public YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectListener {
 public:
  static constexpr std::size_t kTargetKey = 20;
  static constexpr std::size_t kTargetKeySize = 64;
  static constexpr std::size_t kEndFrame = 84;
  // The layout object kinds a target is looked up as, in order.
  static constexpr std::int32_t kTargetKinds[] = {5, 14};

  TalmereLookAtClip(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  ~TalmereLookAtClip() override;
  TalmereLookAtClip(const TalmereLookAtClip&) = delete;
  TalmereLookAtClip& operator=(const TalmereLookAtClip&) = delete;

  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  virtual void FindTarget(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter);
  // Nothing here (the layout twin keeps it so).
  virtual void PrepareTarget() {}
  // A target the layout lets go is forgotten.
  void OnInstanceObjectReleased(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* object) override;

  // The Euler angles that turn the actor from `eye` toward `target`;
  // false when the direction is exactly straight up (no rotation is set).
  static bool LookAngles(const YORB::Ulka::Engine::Math::Vector& eye,
                         const YORB::Ulka::Engine::Math::Vector& target,
                         YORB::Ulka::Engine::Math::Vector& angles);
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* GetTarget() const { return target_; }

 private:
  void SetTarget(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* target);
  SetupLayout* context_;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* target_ = nullptr;
};

TALMERE_LAYOUT_TWIN(LayTalmereLookAtClip, TalmereLookAtClip);

}  // namespace Application::Scene::Cut::Clip
