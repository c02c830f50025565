#pragma once

// The flow-control clips of a layout unit's schedule: each names another
// instance object of the unit by id (looked up in the unit's instance table
// captured at construction) and waits for its time line, starts it at a
// block, switches its looping, or fades out or ends the loop of its effect.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Cut::Clip {

struct TalmereFlowControl_DATA_HEADER {
  std::uint8_t bytes[32];
};
struct TalmereWaitEndClip_DATA_HEADER : TalmereFlowControl_DATA_HEADER {};
struct TalmereLoopOnOffClip_DATA_HEADER : TalmereFlowControl_DATA_HEADER {};
struct TalmereEffectFadeOutClip_DATA_HEADER : TalmereFlowControl_DATA_HEADER {};
struct TalmereEffectLoopOnOffClip_DATA_HEADER : TalmereFlowControl_DATA_HEADER {};
struct TalmereCallSchedulerClip_DATA_HEADER {
  std::uint8_t bytes[44];
};

// Loop switch values.
inline constexpr std::int32_t kLoopOn = 1;
inline constexpr std::int32_t kLoopOff = 2;

// The common part: the captured layout context and the target look-up.
template <class DATA>
class FlowControlClip : public BaseClipImpl<DATA> {
 public:
  static constexpr std::size_t kTargetOffset = 20;
  FlowControlClip(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type)
      : BaseClipImpl<DATA>(data, type), layout_(CurrentSetupLayout()), table_(CurrentSetupInstanceTable()) {}
  SetupLayout* GetLayout() const { return layout_; }
  ILayoutUnitInstanceTable* GetInstanceTable() const { return table_; }

 protected:
  bool IsComplete() const { return this->GetRecordBytes() >= sizeof(DATA); }
  LayoutInstance* FindTarget() const {
    if (table_ == nullptr || !IsComplete()) return nullptr;
    return table_->FindById(RecordField<std::uint32_t>(this->data_, kTargetOffset));
  }
  ILaySchedulerManipulator* FindManipulator() const {
    auto* property = PropertyAs<ITimeLineInstanceObjectProperty>(FindTarget());
    return property != nullptr ? property->GetScheduleManipulator() : nullptr;
  }
  ILayoutEffect* FindEffect(LayoutInstance* target) const {
    auto* property = PropertyAs<IVfxInstanceObjectProperty>(target);
    ILayEffectManipulator* handle = property != nullptr ? property->GetEffect() : nullptr;
    return handle != nullptr ? handle->GetEffect() : nullptr;
  }

 private:
  SetupLayout* layout_;
  ILayoutUnitInstanceTable* table_;
};

class TalmereWaitEndClip : public FlowControlClip<TalmereWaitEndClip_DATA_HEADER> {
 public:
  static constexpr std::size_t kEndOffset = 28;
  using FlowControlClip::FlowControlClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  ILaySchedulerManipulator* GetTarget() const { return target_; }

 private:
  ILaySchedulerManipulator* target_ = nullptr;
};

class TalmereCallSchedulerClip : public FlowControlClip<TalmereCallSchedulerClip_DATA_HEADER> {
 public:
  static constexpr std::size_t kBlockOffset = 24;
  static constexpr std::size_t kLoopOffset = 28;
  static constexpr std::size_t kNextFlagOffset = 32;
  static constexpr std::size_t kNextValueOffset = 36;
  static constexpr std::size_t kEndOffset = 40;
  using FlowControlClip::FlowControlClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
};

class TalmereLoopOnOffClip : public FlowControlClip<TalmereLoopOnOffClip_DATA_HEADER> {
 public:
  static constexpr std::size_t kSwitchOffset = 24;
  static constexpr std::size_t kEndOffset = 28;
  using FlowControlClip::FlowControlClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
};

class TalmereEffectFadeOutClip : public FlowControlClip<TalmereEffectFadeOutClip_DATA_HEADER> {
 public:
  static constexpr std::size_t kFadeOffset = 24;  // float, 1/60 s
  static constexpr std::size_t kEndOffset = 28;
  static constexpr double kFadeUnitsPerSecond = 60.0;
  static constexpr float kTicksPerSecond = static_cast<float>(YORB::Ulka::Engine::Common::kTicksPerSecond);
  static constexpr std::int32_t kFadeRootMode = 4;
  using FlowControlClip::FlowControlClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  // The fade-out time of a record in engine ticks.
  static std::int32_t FadeTicks(float units);
};

class TalmereEffectLoopOnOffClip : public FlowControlClip<TalmereEffectLoopOnOffClip_DATA_HEADER> {
 public:
  static constexpr std::size_t kEndOffset = 28;
  using FlowControlClip::FlowControlClip;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
};

TALMERE_LAYOUT_TWIN(LayTalmereWaitEndClip, TalmereWaitEndClip);
TALMERE_LAYOUT_TWIN(LayTalmereCallSchedulerClip, TalmereCallSchedulerClip);
TALMERE_LAYOUT_TWIN(LayTalmereLoopOnOffClip, TalmereLoopOnOffClip);
TALMERE_LAYOUT_TWIN(LayTalmereEffectFadeOutClip, TalmereEffectFadeOutClip);
TALMERE_LAYOUT_TWIN(LayTalmereEffectLoopOnOffClip, TalmereEffectLoopOnOffClip);

}  // namespace Application::Scene::Cut::Clip
