#pragma once

// What a wind layout object uses to drive the wind of a draw environment:
// up to four slot animations (each may be overridden by a borrowed one) and
// a common animation; Apply turns them into the wind's power sets and sets
// its direction.
//
// Animations are made from the caller's data block by a source factory; the
// default one makes a "btm" animation resource node and builds its power
// sets with the renderer's WindPowerSetBuilder.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Math/Vector.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class WindPowerSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Lay::Parvel {
class LayoutDrawEnvObject;
}  // namespace YORB::Ulka::Engine::Lay::Parvel

namespace YORB::Ulka::Engine::Lay::Default::External::Dw::DrawEnv {

// An animation that yields wind power sets (the caller owns the sets).
class IWindAnimation {
 public:
  virtual ~IWindAnimation() = default;
  virtual std::vector<Engine::Dw::Renderer::WindPowerSet*> BuildPowerSets() const = 0;
};

using WindAnimationFactory = std::unique_ptr<IWindAnimation> (*)(const void* data, std::uint32_t size);
// A "btm" animation resource node with an empty name over a copy of the data.
std::unique_ptr<IWindAnimation> MakeResourceWindAnimation(const void* data, std::uint32_t size);

// The layout kinds' wind manipulator.
using ILayDrawEnvWindManipulator = Parvel::Layout::Kinds::IKindWindManipulator;

class LayDrawEnvWindManipulator : public Parvel::LayoutMemoryObject, public ILayDrawEnvWindManipulator {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.DrawEnv";
  static constexpr std::uint32_t kSlots = 4;

  explicit LayDrawEnvWindManipulator(WindAnimationFactory factory = &MakeResourceWindAnimation);
  ~LayDrawEnvWindManipulator() override;
  LayDrawEnvWindManipulator(const LayDrawEnvWindManipulator&) = delete;
  LayDrawEnvWindManipulator& operator=(const LayDrawEnvWindManipulator&) = delete;

  // False for slot >= 4 (nothing changes) or when no animation could be made.
  bool SetSlotAnimation(std::uint32_t slot, const void* data, std::uint32_t size);
  bool SetCommonAnimation(const void* data, std::uint32_t size);
  // Drops the slot's own animation and borrows `animation` instead; true when not null.
  bool SetSlotOverride(std::uint32_t slot, const IWindAnimation* animation);
  // Fills the wind of the object's DrawEnv (nothing without one): slots in
  // order, each yielding exactly one set, into indexes 0, 1, ...; an empty
  // wind is first sized to the slots that have an animation. Without any
  // slot applied, the common animation's sets fill indexes 0, 1, ... as far
  // as the wind's list reaches (it is not grown).
  void Apply(Parvel::LayoutDrawEnvObject* object, const Math::Vector& direction);

  // The kinds' face: an animation from embedded data into slot 0-3, the
  // common one, and a loaded animation resource node (false for slot >= 4 and
  // for a node that is no animation, so the wind builds from its embedded
  // data); applied to a draw-environment object that is one of the layout's own.
  bool CreateAnimation(std::uint32_t index, const std::uint8_t* data, std::uint32_t size) override {
    return SetSlotAnimation(index, data, size);
  }
  bool CreateDefaultAnimation(const std::uint8_t* data, std::uint32_t size) override {
    return SetCommonAnimation(data, size);
  }
  bool SetAnimation(std::uint32_t index, Parvel::Layout::ResourceNode* node) override;
  void Apply(Parvel::Layout::Kinds::IKindDrawEnvObject* object, const Math::Vector& windVector) override;

 private:
  const IWindAnimation* SlotAnimation(std::uint32_t slot) const;

  WindAnimationFactory factory_;
  std::unique_ptr<IWindAnimation> common_;
  std::unique_ptr<IWindAnimation> slots_[kSlots];
  const IWindAnimation* overrides_[kSlots] = {};
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw::DrawEnv
