#pragma once

// The effect and target parameters of an action, handed to the clips of the
// schedules it starts: the target entries with the current target, the
// state value (its listeners hear every change), the effect stage and the
// start results. The record is a schedule parameter record of its own class
// (tag "vfx").

#include <cstdint>
#include <vector>

#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Vfx/IVfxTalmereParameterListener.h"

namespace Application::Scene::Vfx {

// One target: kind, target actor id, a further word (12 bytes).
struct VfxTarget {
  std::uint32_t kind = 0;
  std::uint32_t targetId = 0;
  std::uint32_t extra = 0;
};
static_assert(sizeof(VfxTarget) == 12);

class VfxTalmereParameter : public Cut::Register::BaseTalmereParameter {
 public:
  static constexpr Cut::Register::ParameterTag kTag{"vfx"};

  VfxTalmereParameter() : BaseTalmereParameter(&kTag) {}
  ~VfxTalmereParameter() override = default;
  // Copies the values and the targets; the listeners stay with the source
  // (a copy is heard by no one until someone listens to it).
  VfxTalmereParameter(const VfxTalmereParameter& source);
  VfxTalmereParameter& operator=(const VfxTalmereParameter&) = delete;

  // The current target, or an empty entry when its kind word is 0.
  const VfxTarget& GetCurrentTarget() const;
  // The entry at the selected index; an empty entry past the list.
  const VfxTarget& GetSelectedTarget() const;
  void ResetTargetIndex() { targetIndex_ = 0; }
  // Moves to the next entry and makes it current; false past the last.
  bool NextTarget();
  // Entry i becomes the current target; false for an index past the list.
  bool SelectTarget(std::size_t index);
  std::uint8_t GetTargetIndex() const { return targetIndex_; }
  void AddTarget(const VfxTarget& target) { targets_.push_back(target); }
  std::size_t GetTargetCount() const { return targets_.size(); }
  const VfxTarget& GetTarget(std::size_t index) const;

  std::uint32_t GetStateValue() const { return stateValue_; }
  // Stores the value and tells each listener.
  void SetStateValue(std::uint32_t value);
  std::int32_t GetEffectStage() const { return effectStage_; }
  void SetEffectStage(std::int32_t stage) { effectStage_ = stage; }
  // A listener is added once.
  void AddListener(IVfxTalmereParameterListener* listener);
  void RemoveListener(IVfxTalmereParameterListener* listener);
  std::size_t GetListenerCount() const { return listeners_.size(); }

  void AppendStartResult(std::uint32_t result) { startResults_.push_back(result); }
  const std::vector<std::uint32_t>& GetStartResults() const { return startResults_; }

 private:
  static const VfxTarget kNoTarget;

  std::uint8_t flags_ = 0;
  std::uint8_t targetIndex_ = 0;
  std::uint8_t spare_[2] = {};
  VfxTarget current_;
  std::uint32_t stateValue_ = 0;
  std::vector<VfxTarget> targets_;
  std::vector<std::uint32_t> startResults_;
  std::int32_t effectStage_ = 0;
  std::uint32_t word_ = 0;
  std::vector<IVfxTalmereParameterListener*> listeners_;
};

}  // namespace Application::Scene::Vfx
