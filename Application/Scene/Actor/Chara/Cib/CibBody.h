#pragma once

// The body record ("cibb") and the weapon record ("cibw"): scales, radii,
// distances and option bytes of a character and of a weapon. Neither record
// is converted; preparation only sets the flag.

#include <cstdint>

#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Cib {

class Cibb {
 public:
  // The record is at least this long; a shorter one counts as missing.
  static constexpr std::uint32_t kMinimumSize = 61;
  static constexpr std::uint32_t kScaleKinds = 8;
  static constexpr std::uint32_t kHitPoints = 8;  // "EID_CHARAHIT_1" .. "EID_CHARAHIT_8"
  static constexpr std::uint32_t kDistances = 4;  // distances 1-4 (a fifth is stored, never read)

  // The option bytes, by their offset in the record; what each stands for is
  // the business of the controller that reads it.
  enum class Option : std::uint32_t {
    kOrientationMode = 20,     // the mode of the ground orientation motions
    kEquipmentRules = 21,      // non-zero: the model visual applies its equipment rules
    kStateFlag = 22,           // the character's state flag bit 6 at set-up
    kAlternativeDrawEnv = 23,  // the weather's alternative draw environment
    kHoverWeight = 49,         // default 128
    kFootstepWeight = 52,
    kSubMotionSplit = 53,
    kOperationSwitch = 54,
    kSubMotionMask = 59,
    kDeathHangFrames = 60,
  };

  explicit Cibb(RecordNode* node);
  virtual ~Cibb() = default;

  // Scale of kind 0-7 (thousandths); 1.0 for another kind or no record.
  float GetScale(std::uint32_t kind) const;
  // (h, v, h, 1.0) from the horizontal and vertical effect sizes (thousandths).
  YORB::Ulka::Engine::Math::VectorA GetEffectSize() const;
  float GetHitRadius() const;
  // Radius of hit point 0-7; 0.0 for another index.
  float GetHitPointRadius(std::uint32_t index) const;
  float GetBodyRadius() const;
  // Distance 1-4 in metres; 0.0 for another number.
  float GetDistance(std::uint32_t number) const;
  // 0.8 without a record.
  float GetColorFactor() const;
  std::uint8_t GetOption(Option option) const;

 private:
  RecordBytes bytes_;
};

class Cibw {
 public:
  static constexpr std::uint32_t kMinimumSize = 16;
  static constexpr std::uint32_t kDistances = 4;

  enum class Option : std::uint32_t {
    kOption14 = 14,
    kOption15 = 15,
  };

  explicit Cibw(RecordNode* node);
  virtual ~Cibw() = default;

  // The weapon's distance 1-4 in metres (the body's distances in meaning);
  // 0.0 for another number or no record.
  float GetDistance(std::uint32_t number) const;
  std::uint8_t GetOption(Option option) const;

 private:
  RecordBytes bytes_;
};

}  // namespace Application::Scene::Actor::Chara::Cib
