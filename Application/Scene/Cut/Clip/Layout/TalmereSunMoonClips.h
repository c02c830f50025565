#pragma once

// The sun and moon clips of weather layouts. The sun clip moves its object
// on an orbit that follows the clip's local frame (the time of day), turns a
// light toward the world origin and other objects toward the camera, and
// hands the weather manager's first sky vector to the object. The child clip
// circles a parent object in a plane turned toward the camera, at an angle
// taken from the weather clock, and hands over the second sky vector. Both
// move their object through the character listener and forget an instance
// that the layout releases.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"

namespace Application::Scene::Cut::Clip {

struct TalmereSunMoonClip_DATA_HEADER {
  std::uint8_t bytes[48];
};
struct TalmereSunMoonChildClip_DATA_HEADER {
  std::uint8_t bytes[104];
};

class TalmereSunMoonClip : public BaseClipImpl<TalmereSunMoonClip_DATA_HEADER>,
                           public YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectListener {
 public:
  static constexpr std::size_t kRotationOffset = 20;  // three floats, degrees
  static constexpr std::size_t kRadiusOffset = 32;
  static constexpr std::size_t kPhaseOffset = 36;
  static constexpr std::size_t kFollowOffset = 40;
  static constexpr std::size_t kEndOffset = 44;
  // The record's phase is the angle at frame 0 less this.
  static constexpr float kPhaseBaseDegrees = 90.0f;
  static constexpr std::int64_t kSecondsPerDay = 86400;
  static constexpr std::int32_t kFacingDays = 4;
  static constexpr double kFacingStepDegrees = 45.0;

  TalmereSunMoonClip(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  ~TalmereSunMoonClip() override;
  TalmereSunMoonClip(const TalmereSunMoonClip&) = delete;
  TalmereSunMoonClip& operator=(const TalmereSunMoonClip&) = delete;

  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  void OnInstanceObjectReleased(LayoutInstance* object) override;

  LayoutInstance* GetInstance() const { return instance_; }
  std::int32_t GetKind() const { return kind_; }
  LayoutManagerApi* GetLayoutManager() const { return manager_; }

 private:
  bool IsComplete() const { return GetRecordBytes() >= sizeof(TalmereSunMoonClip_DATA_HEADER); }

  LayoutInstance* instance_ = nullptr;
  std::int32_t kind_ = -1;
  SetupLayout* layout_;
  LayoutManagerApi* manager_ = nullptr;
  float phase_ = 0.0f;
  Vector4 rotation_{0.0f, 0.0f, 0.0f, 0.0f};
};

class TalmereSunMoonChildClip
    : public BaseClipImpl<TalmereSunMoonChildClip_DATA_HEADER>,
      public YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectListener {
 public:
  static constexpr std::size_t kParentNameOffset = 20;
  static constexpr std::size_t kParentNameSize = 64;
  static constexpr std::size_t kRadiusOffset = 84;
  static constexpr std::size_t kXScaleOffset = 88;
  static constexpr std::size_t kZScaleOffset = 92;
  static constexpr std::size_t kTiltOffset = 96;
  static constexpr std::size_t kEndOffset = 100;
  static constexpr std::int64_t kSecondsPerDay = 86400;
  static constexpr std::int64_t kOrbitDays = 5;

  TalmereSunMoonChildClip(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  ~TalmereSunMoonChildClip() override;
  TalmereSunMoonChildClip(const TalmereSunMoonChildClip&) = delete;
  TalmereSunMoonChildClip& operator=(const TalmereSunMoonChildClip&) = delete;

  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  void OnInstanceObjectReleased(LayoutInstance* object) override;

  LayoutInstance* GetParent() const { return parent_; }
  LayoutInstance* GetOwnInstance() const { return own_; }

 private:
  bool IsComplete() const { return GetRecordBytes() >= sizeof(TalmereSunMoonChildClip_DATA_HEADER); }

  LayoutInstance* parent_ = nullptr;
  SetupLayout* layout_;
  LayoutInstance* own_ = nullptr;
  std::int32_t ownKind_ = -1;
  LayoutManagerApi* manager_ = nullptr;
  ILayoutClipScene* scene_ = nullptr;
};

TALMERE_LAYOUT_TWIN(LayTalmereSunMoonClip, TalmereSunMoonClip);
TALMERE_LAYOUT_TWIN(LayTalmereSunMoonChildClip, TalmereSunMoonChildClip);

}  // namespace Application::Scene::Cut::Clip
