#pragma once

#include <cstdint>

#include "src/Cut/Listeners/ICharacterServices.h"

// A physics instance as the cut-scene listeners drive it: entries faded,
// blended, paused and advanced by index, IK targets and look-at limits.

namespace YORB::Ulka::Engine::Dramo::Controller {

class PhysicsInstance;

class CutInstanceFace final : public Cut::Listeners::IPhysicsInstance {
 public:
  explicit CutInstanceFace(PhysicsInstance& instance) : instance_(instance) {}

  std::int32_t GetEntryCount() const override;
  const char* GetEntryName(std::int32_t entry) const override;
  std::int32_t GetEntryKind(std::int32_t entry) const override;
  void FadeIn(std::int32_t entry, float seconds, std::int32_t curve) override;
  void FadeOut(std::int32_t entry, float seconds, std::int32_t curve) override;
  void BlendIn(std::int32_t entry, float seconds, std::int32_t curve) override;
  void BlendOut(std::int32_t entry, float seconds, std::int32_t curve) override;
  void Pause(std::int32_t entry) override;
  void Resume(std::int32_t entry) override;
  // Rebuild the entry (or all) and run the span in steps of 1/30 s.
  void ResetEntry(std::int32_t entry, float seconds) override;
  void ResetAll(float seconds) override;
  // The IK target's turn speed.
  void SetIKWeight(std::int32_t entry, float weight) override;
  void SetIKTarget(std::int32_t entry, const Math::Vector& position) override;
  // An IK object of that name, else a look-at joint of that name; -1 for neither.
  std::int32_t FindLimit(std::int32_t entry, const char* name) const override;
  void SetLimitBox(std::int32_t entry, std::int32_t limit, const float (&range)[4]) override;
  void SetLimitMatrix(std::int32_t entry, std::int32_t jointLimit, std::int32_t elementLimit,
                      const Math::Vector* const (&vectors)[8], float weight) override;

 private:
  PhysicsInstance& instance_;
};

}  // namespace YORB::Ulka::Engine::Dramo::Controller
